#pragma once

#include "colour/colour_flags.h"

#include <cstdint>

namespace colour_flags {

// The flags word as the colour objects keep it: combined tables are an option
// of the preprocessing only and are cleared, and 16-bit samples always go with
// the 14-bit working precision. Other bits are kept as they are.
constexpr std::uint32_t normalised(std::uint32_t flags) noexcept {
    flags &= ~combined_tables;
    if ((flags & (input_16_bit | output_16_bit)) != 0) {
        flags |= precision_14_bit;
    }
    return flags;
}

} // namespace colour_flags
