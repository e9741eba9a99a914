#pragma once

#include <cstdint>
#include <vector>

// Rows of 8-bit RGB pixels (three bytes per pixel) of the kinds a page holds,
// for tests and benchmarks of the conversion kernels. All are seeded.
enum class Csc1RowKind {
    white,    // blank paper
    cad,      // mostly white, with short runs of equal line colours
    gradient, // a smooth ramp through the colours
    photo,    // the ramp with noise of +-3 on every sample
    random,   // independent uniform samples
};

std::vector<std::uint8_t> csc1_make_row(Csc1RowKind kind, std::uint32_t pixels,
                                        std::uint32_t seed = 7);

// 16-bit samples carrying the 8-bit row in their top bits and seeded noise in
// their low bits; full-scale samples stay full scale.
std::vector<std::uint16_t> csc1_widen_row(const std::vector<std::uint8_t>& row,
                                          std::uint32_t seed = 11);
