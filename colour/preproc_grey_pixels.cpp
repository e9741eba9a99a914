/*
 * Returns function pointers to template instances, each handling one pass of a split grey
 * pipeline. A reader turns a run of pixels into luminance indexes. A store turns table values into
 * output sample values in place. A positioner writes one or three samples per pixel in the
 * layout's order. Layout, widths and inversion are fixed when an instance is selected, so the
 * loops do not test them per pixel. Readers and positioners return the pointer just past the
 * pixels they handled.
 */
#include "colour/preproc_grey_pixels.h"

#include "colour/preproc_sample_order.h"

namespace preproc_grey_pixels {
namespace {

using preproc_sample_order::Order;

constexpr const Order& order_of(Layout layout) {
    switch (layout) {
    case Layout::bgr:
        return preproc_sample_order::bgr;
    case Layout::bgrx:
        return preproc_sample_order::bgrx;
    case Layout::xrgb:
        return preproc_sample_order::xrgb;
    case Layout::rgb:
        break;
    }
    return preproc_sample_order::rgb;
}

// The weights sum to 16384, and shift scales the weighted sum to the table range. For 8-bit input
// with shift 12, grey 128 gives 16384 * 128 >> 12 = 512. Pixels with all three samples at the top
// value get white_index instead.
template <Layout layout, typename Sample>
const void* read(const void* in, std::uint32_t count, unsigned shift, std::uint16_t white_index,
                 std::uint16_t* indexes) {
    constexpr Order o = order_of(layout);
    // This is the all-ones value of the sample type: 255 or 65535.
    constexpr Sample top = static_cast<Sample>(~Sample{0});
    const Sample* pixel = static_cast<const Sample*>(in);
    for (std::uint32_t i = 0; i < count; ++i, pixel += o.size) {
        const std::uint32_t r = pixel[o.r];
        const std::uint32_t g = pixel[o.g];
        const std::uint32_t b = pixel[o.b];
        const std::uint32_t index = (4915 * r + 9831 * g + 1638 * b) >> shift;
        // Paper white stays white: the weights reach only 1020 of 1023 (or
        // 16320 of 16383) for 8-bit white, which a dark tone curve would turn
        // into a grey.
        indexes[i] = (r & g & b) == top ? white_index : static_cast<std::uint16_t>(index);
    }
    return pixel;
}

// For 16-bit output the top bits are repeated into the low bits, so the table maximum becomes
// exactly 65535: with 10 bits, 1023 gives (1023 << 6) | (1023 >> 4) = 65472 | 63. For 8-bit output
// the low bits are dropped: 1023 >> 2 = 255. Inverted output is subtracted from 255 or 65535.
template <int table_bits, bool output_16_bit, bool inverted>
void store_values(std::uint16_t* values, std::uint32_t count) {
    constexpr std::uint16_t full = output_16_bit ? 0xFFFF : 0xFF;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned v = values[i];
        unsigned sample;
        if constexpr (output_16_bit) {
            sample = (v << (16 - table_bits)) | (v >> (2 * table_bits - 16));
        } else {
            sample = v >> (table_bits - 8);
        }
        values[i] = static_cast<std::uint16_t>(inverted ? full - sample : sample);
    }
}

// The x sample of bgrx and xrgb output is left as it is.
template <Layout layout, typename Sample>
void* place_three(void* out, std::uint32_t count, const std::uint16_t* r, const std::uint16_t* g,
                  const std::uint16_t* b) {
    constexpr Order o = order_of(layout);
    Sample* pixel = static_cast<Sample*>(out);
    for (std::uint32_t i = 0; i < count; ++i, pixel += o.size) {
        pixel[o.r] = static_cast<Sample>(r[i]);
        pixel[o.g] = static_cast<Sample>(g[i]);
        pixel[o.b] = static_cast<Sample>(b[i]);
    }
    return pixel;
}

// Only the first array is written; the other two exist so the function matches the three-channel
// positioner's signature.
template <typename Sample>
void* place_one(void* out, std::uint32_t count, const std::uint16_t* grey, const std::uint16_t*,
                const std::uint16_t*) {
    Sample* sample = static_cast<Sample*>(out);
    for (std::uint32_t i = 0; i < count; ++i) {
        sample[i] = static_cast<Sample>(grey[i]);
    }
    return sample + count;
}

// Unknown layouts fall back to RGB.
template <typename Sample> PreprocReader reader_for(Layout layout) {
    switch (layout) {
    case Layout::bgr:
        return read<Layout::bgr, Sample>;
    case Layout::bgrx:
        return read<Layout::bgrx, Sample>;
    case Layout::xrgb:
        return read<Layout::xrgb, Sample>;
    case Layout::rgb:
        break;
    }
    return read<Layout::rgb, Sample>;
}

// With one channel the layout is ignored, since a single grey sample has no order.
template <typename Sample> PreprocPositioner positioner_for(Layout layout, int channels) {
    if (channels == 1) {
        return place_one<Sample>;
    }
    switch (layout) {
    case Layout::bgr:
        return place_three<Layout::bgr, Sample>;
    case Layout::bgrx:
        return place_three<Layout::bgrx, Sample>;
    case Layout::xrgb:
        return place_three<Layout::xrgb, Sample>;
    case Layout::rgb:
        break;
    }
    return place_three<Layout::rgb, Sample>;
}

template <int table_bits> PreprocStore store_for(bool output_16_bit, bool inverted) {
    if (output_16_bit) {
        return inverted ? store_values<table_bits, true, true>
                        : store_values<table_bits, true, false>;
    }
    return inverted ? store_values<table_bits, false, true>
                    : store_values<table_bits, false, false>;
}

} // namespace

PreprocReader reader(Layout layout, bool input_16_bit) noexcept {
    return input_16_bit ? reader_for<std::uint16_t>(layout) : reader_for<std::uint8_t>(layout);
}

// Any table_bits other than 14 is treated as 10.
PreprocStore store(int table_bits, bool output_16_bit, bool inverted) noexcept {
    return table_bits == 14 ? store_for<14>(output_16_bit, inverted)
                            : store_for<10>(output_16_bit, inverted);
}

PreprocPositioner positioner(Layout layout, int channels, bool output_16_bit) noexcept {
    return output_16_bit ? positioner_for<std::uint16_t>(layout, channels)
                         : positioner_for<std::uint8_t>(layout, channels);
}

} // namespace preproc_grey_pixels
