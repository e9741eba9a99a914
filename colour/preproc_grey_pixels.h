#pragma once

#include "colour/preproc_grey.h"

#include <cstdint>

// The grey engine's pixel readers, sample stores and output positioners, one
// per layout and sample width.
namespace preproc_grey_pixels {

// Sample order of a pixel format's input (and of its three-channel output).
enum class Layout { rgb, bgr, bgrx, xrgb };

PreprocReader reader(Layout layout, bool input_16_bit) noexcept;

// table_bits: 10 or 14.
PreprocStore store(int table_bits, bool output_16_bit, bool inverted) noexcept;

// channels: 3, or 1 for a single grey sample per pixel.
PreprocPositioner positioner(Layout layout, int channels, bool output_16_bit) noexcept;

} // namespace preproc_grey_pixels
