/*
 * Fuses reading, the tone-table chain, the balance tables, sample conversion and writing into one
 * pass per pixel. row picks one of 32 template instances by layout, input width, output width and
 * channel count; table_bits reads the precision flag. Each call of transform_row loads the
 * same-index cache from the object and writes it back at the end. A run of equal pixels therefore
 * carries across calls until hbc_start_preproc clears cache_valid.
 */
#include "colour/preproc_grey_row.h"

#include "colour/colour_flags.h"
#include "colour/preproc_sample_order.h"

#include <type_traits>

namespace preproc_grey_row {
namespace {

using preproc_sample_order::Order;

// The active tables, in the order they are applied to an index.
struct Chain {
    // Holds up to five tone tables; length says how many are in use.
    const std::uint16_t* tables[5];
    int length;
    const std::uint16_t* balance[3];
};

// Tone tables are taken in index order, skipping null ones. Balance pointers are copied as they
// are and may be null.
Chain chain_of(const PreprocObject& obj) {
    Chain chain{};
    for (int t = preproc_table::gamma; t <= preproc_table::user_curve; ++t) {
        if (obj.tables[t].table != nullptr) {
            chain.tables[chain.length++] = obj.tables[t].table;
        }
    }
    for (int c = 0; c < 3; ++c) {
        chain.balance[c] = obj.tables[preproc_table::balance_r + c].table;
    }
    return chain;
}

template <const Order& o, typename In, typename Out, int channels>
void transform_row(PreprocObject& obj, const void* in, std::uint32_t count, void* out) {
    constexpr bool input_16_bit = std::is_same_v<In, std::uint16_t>;
    constexpr bool output_16_bit = std::is_same_v<Out, std::uint16_t>;
    constexpr unsigned input_max = input_16_bit ? 0xFFFF : 0xFF;
    const auto bits = static_cast<unsigned>(table_bits(obj.flags));
    // The weights sum to 2^14: the shift maps the weighted sum of the input
    // width onto the table's index range.
    const unsigned shift = (input_16_bit ? 30u : 22u) - bits;
    // This is one past the last table index, so it never equals a computed index. The largest
    // non-white 8-bit pixel (255, 255, 254) gives only 1019 with 10 bits. It also marks white in
    // the cache.
    const auto white_index = static_cast<std::uint16_t>(1u << bits);
    const auto full = static_cast<std::uint16_t>(white_index - 1);
    // XOR with all ones equals subtracting from 255 or 65535, since a sample never exceeds that.
    // Only one-channel output honours the flag.
    const unsigned invert = channels == 1 && (obj.flags & colour_flags::inverted_one_channel) != 0
                                ? (output_16_bit ? 0xFFFFu : 0xFFu)
                                : 0u;
    // Uses the same mapping as the pixel stores. With 14 bits and 16-bit output, 16383 becomes
    // (16383 << 2) | (16383 >> 12) = 65535.
    const auto store = [=](unsigned v) {
        const unsigned sample =
            output_16_bit ? (v << (16 - bits)) | (v >> (2 * bits - 16)) : v >> (bits - 8);
        return static_cast<std::uint16_t>(sample ^ invert);
    };
    const Chain chain = chain_of(obj);
    // The same-index cache pays when a pixel needs more than one lookup; for
    // one lookup a mispredicted comparison costs more than the lookup.
    const bool balanced = channels == 3 && chain.balance[0] != nullptr;
    const bool cached = chain.length > 1 || balanced;

    // Starting from the stored state lets the first pixel of this call reuse the last result of
    // the previous call.
    bool valid = obj.cache_valid != 0;
    std::uint16_t previous = obj.cached_index;
    std::uint16_t samples[3] = {obj.cached_samples[0], obj.cached_samples[1],
                                obj.cached_samples[2]};
    const In* source = static_cast<const In*>(in);
    Out* target = static_cast<Out*>(out);
    for (std::uint32_t i = 0; i < count; ++i, source += o.size) {
        const unsigned r = source[o.r];
        const unsigned g = source[o.g];
        const unsigned b = source[o.b];
        // Paper white stays white: the weights reach only 1020 of 1023 (or
        // 16320 of 16383) for 8-bit white, which a dark tone curve would
        // turn into a grey.
        const auto index =
            (r & g & b) == input_max
                ? white_index
                : static_cast<std::uint16_t>((4915 * r + 9831 * g + 1638 * b) >> shift);
        // Without the cache every pixel is recomputed; with it, only a change of index triggers a
        // new lookup.
        if (!cached || !valid || index != previous) {
            previous = index;
            valid = true;
            // White skips the tone tables and takes the table maximum, which store turns into 255
            // or 65535 (0 when inverted).
            std::uint16_t v = full;
            if (index != white_index) {
                v = index;
                for (int t = 0; t < chain.length; ++t) {
                    v = chain.tables[t][v];
                }
            }
            samples[0] = store(v);
            if constexpr (channels == 3) {
                for (int c = 0; c < 3; ++c) {
                    // Each balance table is indexed with the tone chain's output v. White, and any
                    // channel without a balance table, copy the untinted sample.
                    const bool tinted = chain.balance[c] != nullptr && index != white_index;
                    samples[c] = tinted ? store(chain.balance[c][v]) : samples[0];
                }
            }
        }
        if constexpr (channels == 3) {
            target[o.r] = static_cast<Out>(samples[0]);
            target[o.g] = static_cast<Out>(samples[1]);
            target[o.b] = static_cast<Out>(samples[2]);
            target += o.size;
        } else {
            *target++ = static_cast<Out>(samples[0]);
        }
    }
    // The state is saved even when the cache is off, so the next call starts from consistent
    // values.
    obj.cache_valid = valid ? 1 : 0;
    obj.cached_index = previous;
    for (int c = 0; c < 3; ++c) {
        obj.cached_samples[c] = samples[c];
    }
}

template <const Order& o, typename In, typename Out> PreprocRow row_for(int channels) {
    return channels == 1 ? transform_row<o, In, Out, 1> : transform_row<o, In, Out, 3>;
}

template <const Order& o> PreprocRow row_for(int channels, bool input_16_bit, bool output_16_bit) {
    if (input_16_bit) {
        return output_16_bit ? row_for<o, std::uint16_t, std::uint16_t>(channels)
                             : row_for<o, std::uint16_t, std::uint8_t>(channels);
    }
    return output_16_bit ? row_for<o, std::uint8_t, std::uint16_t>(channels)
                         : row_for<o, std::uint8_t, std::uint8_t>(channels);
}

} // namespace

PreprocRow row(Layout layout, int channels, bool input_16_bit, bool output_16_bit) noexcept {
    switch (layout) {
    case Layout::bgr:
        return row_for<preproc_sample_order::bgr>(channels, input_16_bit, output_16_bit);
    case Layout::bgrx:
        return row_for<preproc_sample_order::bgrx>(channels, input_16_bit, output_16_bit);
    case Layout::xrgb:
        return row_for<preproc_sample_order::xrgb>(channels, input_16_bit, output_16_bit);
    case Layout::rgb:
        break;
    }
    return row_for<preproc_sample_order::rgb>(channels, input_16_bit, output_16_bit);
}

// Flags without the precision bit give 10.
int table_bits(std::uint32_t flags) noexcept {
    return (flags & colour_flags::precision_14_bit) != 0 ? 14 : 10;
}

} // namespace preproc_grey_row
