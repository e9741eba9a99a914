#pragma once

#include <cstdint>

// A progress bar's range is set from the low 16 bits of its range value, so
// a value above 65535 wraps (70000 becomes 4464), as the bars have always
// shown it.
constexpr std::uint16_t progress_bar_maximum(std::uint64_t range_value) noexcept {
    return static_cast<std::uint16_t>(range_value & 0xFFFF);
}
