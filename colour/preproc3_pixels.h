#pragma once

#include "colour/preproc3.h"

#include <cstdint>

// The colour engine's pixel readers and writers: they move samples between a
// layout (0 RGB, 1 BGR, 2 BGRx, any other value xRGB) and the r, g, b arrays.
// Writers set the x sample to 0.
namespace preproc3_pixels {

Preproc3Reader reader(std::uint8_t layout, bool input_16_bit) noexcept;
Preproc3Writer writer(std::uint8_t layout, bool output_16_bit) noexcept;

} // namespace preproc3_pixels
