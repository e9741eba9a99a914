/*
 * Supplies functions that split packed pixels into separate red, green and blue arrays and pack
 * them back, picked by layout number and sample width. Each function is a template instance bound
 * to one sample order and type, so the sample offsets are constants in its loop.
 */
#include "colour/preproc3_pixels.h"

#include "colour/preproc_sample_order.h"

namespace preproc3_pixels {
namespace {

using preproc_sample_order::Order;

template <const Order& o, typename Sample>
const void* read(const void* in, std::uint32_t count, std::uint16_t* r, std::uint16_t* g,
                 std::uint16_t* b) {
    const Sample* pixel = static_cast<const Sample*>(in);
    // Steps o.size samples per pixel; the returned pointer is just past the last pixel read, so a
    // caller can continue from there.
    for (std::uint32_t i = 0; i < count; ++i, pixel += o.size) {
        r[i] = pixel[o.r];
        g[i] = pixel[o.g];
        b[i] = pixel[o.b];
    }
    return pixel;
}

template <const Order& o, typename Sample>
void* write(void* out, std::uint32_t count, const std::uint16_t* r, const std::uint16_t* g,
            const std::uint16_t* b) {
    Sample* pixel = static_cast<Sample*>(out);
    for (std::uint32_t i = 0; i < count; ++i, pixel += o.size) {
        // Narrows each value to Sample, so the values must already fit the output width.
        pixel[o.r] = static_cast<Sample>(r[i]);
        pixel[o.g] = static_cast<Sample>(g[i]);
        pixel[o.b] = static_cast<Sample>(b[i]);
        if constexpr (o.x >= 0) {
            pixel[o.x] = 0;
        }
    }
    return pixel;
}

// Every layout above 2 falls to xRGB, so no layout value is rejected.
template <typename Sample> Preproc3Reader reader_for(std::uint8_t layout) {
    switch (layout) {
    case 0:
        return read<preproc_sample_order::rgb, Sample>;
    case 1:
        return read<preproc_sample_order::bgr, Sample>;
    case 2:
        return read<preproc_sample_order::bgrx, Sample>;
    default:
        return read<preproc_sample_order::xrgb, Sample>;
    }
}

template <typename Sample> Preproc3Writer writer_for(std::uint8_t layout) {
    switch (layout) {
    case 0:
        return write<preproc_sample_order::rgb, Sample>;
    case 1:
        return write<preproc_sample_order::bgr, Sample>;
    case 2:
        return write<preproc_sample_order::bgrx, Sample>;
    default:
        return write<preproc_sample_order::xrgb, Sample>;
    }
}

} // namespace

// The width picks the Sample type and the layout picks the order.
Preproc3Reader reader(std::uint8_t layout, bool input_16_bit) noexcept {
    return input_16_bit ? reader_for<std::uint16_t>(layout) : reader_for<std::uint8_t>(layout);
}

Preproc3Writer writer(std::uint8_t layout, bool output_16_bit) noexcept {
    return output_16_bit ? writer_for<std::uint16_t>(layout) : writer_for<std::uint8_t>(layout);
}

} // namespace preproc3_pixels
