#pragma once

#include "colour/preproc3.h"

#include <algorithm>
#include <cstdint>

// A colour engine pixel transform as data: the saturation matrix, then up to
// six table lookups per channel, then the conversion of the sample width.
namespace preproc3_program {

struct Program {
    bool saturate;
    std::int32_t diagonal;
    std::int32_t off_diagonal;
    std::int32_t saturation_max;
    // Per step the red, green and blue table (one table shared by all three
    // for brightness, contrast and the master curve).
    const std::uint16_t* tables[6][3];
    int table_count;
    std::uint32_t multiplier;
    std::uint32_t shift;
};

// The object's whole pixel transform.
Program program_of(const Preproc3Object& obj) noexcept;

// The active table stages 2 to 7 alone: what the combined tables fold.
Program table_stages_of(const Preproc3Object& obj) noexcept;

// Programs of at most one table step and no width conversion (the device's
// saturation, brightness or combined tables) run through code specialised
// for them; every other program runs as general.
enum class Shape { general, copy, matrix, table, matrix_and_table };

Shape shape_of(const Program& p) noexcept;

inline void saturate(const Program& p, std::uint32_t& r, std::uint32_t& g,
                     std::uint32_t& b) noexcept {
    const auto red = static_cast<std::int32_t>(r);
    const auto green = static_cast<std::int32_t>(g);
    const auto blue = static_cast<std::int32_t>(b);
    // Arithmetic shift: a strong saturation makes the sums negative.
    const std::int32_t new_red = (p.diagonal * red + p.off_diagonal * (green + blue)) >> 10;
    const std::int32_t new_green = (p.diagonal * green + p.off_diagonal * (red + blue)) >> 10;
    const std::int32_t new_blue = (p.diagonal * blue + p.off_diagonal * (red + green)) >> 10;
    r = static_cast<std::uint32_t>(std::min(std::max(new_red, 0), p.saturation_max));
    g = static_cast<std::uint32_t>(std::min(std::max(new_green, 0), p.saturation_max));
    b = static_cast<std::uint32_t>(std::min(std::max(new_blue, 0), p.saturation_max));
}

template <Shape shape = Shape::general>
inline void run(const Program& p, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b) noexcept {
    if constexpr (shape == Shape::general) {
        if (p.saturate) {
            saturate(p, r, g, b);
        }
        for (int t = 0; t < p.table_count; ++t) {
            r = p.tables[t][0][r];
            g = p.tables[t][1][g];
            b = p.tables[t][2][b];
        }
        r = (r * p.multiplier) >> p.shift;
        g = (g * p.multiplier) >> p.shift;
        b = (b * p.multiplier) >> p.shift;
    } else {
        if constexpr (shape == Shape::matrix || shape == Shape::matrix_and_table) {
            saturate(p, r, g, b);
        }
        if constexpr (shape == Shape::table || shape == Shape::matrix_and_table) {
            r = p.tables[0][0][r];
            g = p.tables[0][1][g];
            b = p.tables[0][2][b];
        }
    }
}

} // namespace preproc3_program
