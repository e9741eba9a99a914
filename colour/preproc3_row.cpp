/*
 * Builds the row transforms, one instance per layout, input width, output width and program shape,
 * and returns the one matching an object's settings. Each row builds the object's program once.
 * For each pixel it either zeroes the pixel when the mask skips it, or runs the program on the
 * pixel's three samples and writes them in the same order, setting any x sample to 0.
 */
#include "colour/preproc3_row.h"

#include "colour/preproc3_program.h"
#include "colour/preproc_sample_order.h"
#include "colour/skip_mask.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace preproc3_row {
namespace {

using preproc_sample_order::Order;

template <const Order& o, typename In, typename Out, preproc3_program::Shape shape>
void transform_row(const Preproc3Object& obj, const void* in, const std::uint8_t* mask,
                   std::uint32_t count, void* out) {
    // Only 8-bit samples fit the 24-bit cache key.
    constexpr bool cached = std::is_same_v<In, std::uint8_t>;
    // Orders with an x sample still need it zeroed, and a mask needs skipped pixels zeroed, so
    // both go through the loop.
    if constexpr (shape == preproc3_program::Shape::copy && std::is_same_v<In, Out> && o.x < 0) {
        // Nothing to change and the same samples out as in: the row as it is.
        if (mask == nullptr) {
            // memmove also copies correctly when in and out overlap.
            std::memmove(out, in, std::size_t{count} * o.size * sizeof(In));
            return;
        }
    }
    // Built once per row rather than once per pixel.
    const preproc3_program::Program program = preproc3_program::program_of(obj);
    // One-colour cache for 8-bit input: a pixel equal to the last transformed
    // one takes its result. The key starts above every 24-bit colour.
    std::uint32_t last_key = 0x1000000;
    // Example: a row of identical 8-bit pixels runs the program once and reuses result for the
    // rest.
    std::uint32_t result[3] = {};
    const In* source = static_cast<const In*>(in);
    Out* target = static_cast<Out*>(out);
    for (std::uint32_t i = 0; i < count; ++i, source += o.size, target += o.size) {
        // A skipped pixel zeroes all o.size samples and leaves the cache untouched, so the next
        // pixel of the cached colour still hits.
        if (pixel_skipped(mask, i)) {
            for (int k = 0; k < o.size; ++k) {
                target[k] = 0;
            }
            continue;
        }
        std::uint32_t r = source[o.r];
        std::uint32_t g = source[o.g];
        std::uint32_t b = source[o.b];
        if constexpr (cached) {
            const std::uint32_t key = (r << 16) | (g << 8) | b;
            // On a hit, r, g and b keep the source values, and result still holds the earlier
            // output.
            if (key != last_key) {
                last_key = key;
                preproc3_program::run<shape>(program, r, g, b);
                result[0] = r;
                result[1] = g;
                result[2] = b;
            }
        } else {
            preproc3_program::run<shape>(program, r, g, b);
            result[0] = r;
            result[1] = g;
            result[2] = b;
        }
        // Narrowing to Out relies on the program ending at output levels.
        target[o.r] = static_cast<Out>(result[0]);
        target[o.g] = static_cast<Out>(result[1]);
        target[o.b] = static_cast<Out>(result[2]);
        if constexpr (o.x >= 0) {
            target[o.x] = 0;
        }
    }
}

template <const Order& o, typename In, typename Out>
Preproc3Row row_for(preproc3_program::Shape shape) {
    using preproc3_program::Shape;
    switch (shape) {
    case Shape::copy:
        return transform_row<o, In, Out, Shape::copy>;
    case Shape::matrix:
        return transform_row<o, In, Out, Shape::matrix>;
    case Shape::table:
        return transform_row<o, In, Out, Shape::table>;
    case Shape::matrix_and_table:
        return transform_row<o, In, Out, Shape::matrix_and_table>;
    case Shape::general:
        break;
    }
    // Returning after the switch gives every path a row.
    return transform_row<o, In, Out, Shape::general>;
}

template <const Order& o>
Preproc3Row row_for(bool input_16_bit, bool output_16_bit, preproc3_program::Shape shape) {
    if (input_16_bit) {
        return output_16_bit ? row_for<o, std::uint16_t, std::uint16_t>(shape)
                             : row_for<o, std::uint16_t, std::uint8_t>(shape);
    }
    return output_16_bit ? row_for<o, std::uint8_t, std::uint16_t>(shape)
                         : row_for<o, std::uint8_t, std::uint8_t>(shape);
}

} // namespace

// 4 layout cases, 4 width pairs and 5 shapes give 80 instantiated row functions.
Preproc3Row row(std::uint8_t layout, bool input_16_bit, bool output_16_bit,
                preproc3_program::Shape shape) noexcept {
    switch (layout) {
    case 0:
        return row_for<preproc_sample_order::rgb>(input_16_bit, output_16_bit, shape);
    case 1:
        return row_for<preproc_sample_order::bgr>(input_16_bit, output_16_bit, shape);
    case 2:
        return row_for<preproc_sample_order::bgrx>(input_16_bit, output_16_bit, shape);
    default:
        return row_for<preproc_sample_order::xrgb>(input_16_bit, output_16_bit, shape);
    }
}

} // namespace preproc3_row
