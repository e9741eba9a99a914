#pragma once

#include <cstdint>

// Conversions between stored or sample values and the working precision
// (0..255, or 0..16383 at 14-bit precision). Widening repeats the top bits in
// the new low bits, so that full scale stays full scale.

inline constexpr std::uint32_t csc1_max_8_bit = 255;
inline constexpr std::uint32_t csc1_max_14_bit = 16383;

// A stored value of 8 to 16 bits (node positions and grid values).
constexpr std::uint32_t csc1_reduce_stored(std::uint32_t v, unsigned bits,
                                           bool precision_14_bit) noexcept {
    if (!precision_14_bit) {
        return v >> (bits - 8);
    }
    if (bits >= 14) {
        return v >> (bits - 14);
    }
    return (v << (14 - bits) | v >> (2 * bits - 14)) & 0xFFFF;
}

// An input sample of 8 or 16 bits.
template <typename Sample, bool Precision14>
constexpr std::uint32_t csc1_sample_to_working(Sample v) noexcept {
    if constexpr (sizeof(Sample) == 1) {
        return Precision14 ? (std::uint32_t{v} << 6 | std::uint32_t{v} >> 2) : v;
    } else {
        return Precision14 ? std::uint32_t{v} >> 2 : std::uint32_t{v} >> 8;
    }
}

// A working value (kept to 16 bits) to an output sample of 8 or 16 bits.
template <typename Sample, bool Precision14>
constexpr Sample csc1_working_to_sample(std::uint32_t v) noexcept {
    v &= 0xFFFF;
    if constexpr (sizeof(Sample) == 1) {
        return static_cast<Sample>(Precision14 ? v >> 6 : v);
    } else {
        return static_cast<Sample>(Precision14 ? (v << 2 | v >> 12) : (v << 8 | v));
    }
}
