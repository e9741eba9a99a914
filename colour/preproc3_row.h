#pragma once

#include "colour/preproc3.h"
#include "colour/preproc3_program.h"

#include <cstdint>

// The colour engine's row transforms, one per layout (0 RGB, 1 BGR, 2 BGRx,
// any other value xRGB), sample widths and program shape.
namespace preproc3_row {

Preproc3Row row(std::uint8_t layout, bool input_16_bit, bool output_16_bit,
                preproc3_program::Shape shape) noexcept;

} // namespace preproc3_row
