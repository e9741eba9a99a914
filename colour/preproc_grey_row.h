#pragma once

#include "colour/preproc_grey.h"

#include <cstdint>

// The grey engine's row transforms, one per input layout, output channel
// count and sample widths.
namespace preproc_grey_row {

// Sample order of a pixel format's input (and of its three-channel output).
enum class Layout { rgb, bgr, bgrx, xrgb };

// channels: 3, or 1 for one grey sample per pixel.
PreprocRow row(Layout layout, int channels, bool input_16_bit, bool output_16_bit) noexcept;

// Index bits of the object's tables: 10 (1024 entries) or 14 (16384).
int table_bits(std::uint32_t flags) noexcept;

} // namespace preproc_grey_row
