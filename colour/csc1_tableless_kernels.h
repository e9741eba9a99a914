/*
 * Each kernel walks the row pixel by pixel and reads three working values with csc1_read_pixel. It
 * then writes either one sample at the pixel's index (gray and blck, through a shared loop that
 * takes the per-pixel function as a template argument) or a full pixel (thrh). Skipped pixels come
 * out as zeros.
 */
#pragma once

#include "colour/colour_flags.h"
#include "colour/csc1_object_head.h"
#include "colour/csc1_pixel_io.h"
#include "colour/skip_mask.h"

#include <cstdint>

// Row kernels of the table-less types: "gray" (luminance), "blck" (white
// stays white, everything else becomes black) and "thrh" (pass-through).
// "gray" and "blck" write one sample per pixel whatever the layout. None of
// them keeps a cache or treats white specially.

template <bool Precision14> std::uint32_t csc1_luminance(const std::uint32_t (&c)[3]) noexcept {
    // The weights add up to the divisor, so full scale stays full scale: with all three samples at
    // m, (3m) × 19661 + 6553m = 65536m, and the shift gives back m.
    if constexpr (Precision14) {
        return ((c[0] + 2 * c[1]) * 19661 + 6553 * c[2]) >> 16;
    } else {
        // These weights add up to 1024, so three equal inputs m give 1024m >> 10 = m.
        return (307 * c[0] + 615 * c[1] + 102 * c[2]) >> 10;
    }
}

template <bool Precision14> std::uint32_t csc1_black_test(const std::uint32_t (&c)[3]) noexcept {
    constexpr std::uint32_t maximum = Precision14 ? csc1_max_14_bit : csc1_max_8_bit;
    return c[0] == maximum && c[1] == maximum && c[2] == maximum ? maximum : 0;
}

template <typename In, bool Precision14, typename Out, std::uint32_t Layout,
          std::uint32_t (*Value)(const std::uint32_t (&)[3])>
void csc1_one_channel_row(const Csc1Head& head, const std::uint8_t*, const void* in,
                          const std::uint8_t* mask, std::uint32_t count, void* out) noexcept {
    constexpr std::uint32_t maximum = Precision14 ? csc1_max_14_bit : csc1_max_8_bit;
    // Inversion maps v to maximum - v, so with the flag set blck writes 0 for white and full scale
    // for everything else.
    const bool inverted = (head.flags & colour_flags::inverted_one_channel) != 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t c[3];
        csc1_read_pixel<In, Precision14, Layout>(in, i, c);
        std::uint32_t value = 0;
        // A skipped pixel keeps value 0 and is not inverted, so it writes zero even when the
        // inversion flag is set; its samples are still read above.
        if (!pixel_skipped(mask, i)) {
            value = Value(c);
            if (inverted) {
                value = maximum - value;
            }
        }
        csc1_store<Out>(out, i, csc1_working_to_sample<Out, Precision14>(value));
    }
}

template <typename In, bool Precision14, typename Out, std::uint32_t Layout>
void csc1_gray_row(const Csc1Head& head, const std::uint8_t* object, const void* in,
                   const std::uint8_t* mask, std::uint32_t count, void* out) noexcept {
    csc1_one_channel_row<In, Precision14, Out, Layout, csc1_luminance<Precision14>>(
        head, object, in, mask, count, out);
}

template <typename In, bool Precision14, typename Out, std::uint32_t Layout>
void csc1_blck_row(const Csc1Head& head, const std::uint8_t* object, const void* in,
                   const std::uint8_t* mask, std::uint32_t count, void* out) noexcept {
    csc1_one_channel_row<In, Precision14, Out, Layout, csc1_black_test<Precision14>>(
        head, object, in, mask, count, out);
}

template <typename In, bool Precision14, typename Out, std::uint32_t Layout>
void csc1_thrh_row(const Csc1Head&, const std::uint8_t*, const void* in, const std::uint8_t* mask,
                   std::uint32_t count, void* out) noexcept {
    for (std::uint32_t i = 0; i < count; ++i) {
        // Zero-initialised so that a skipped pixel writes zeros without its input being read.
        std::uint32_t c[3] = {0, 0, 0};
        if (!pixel_skipped(mask, i)) {
            csc1_read_pixel<In, Precision14, Layout>(in, i, c);
        }
        csc1_write_pixel<Out, Precision14, Layout>(out, i, c[0], c[1], c[2]);
    }
}
