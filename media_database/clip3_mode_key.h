#pragma once

#include <cstdint>

// A print mode (1, 2, 4), a quality level (1, 2, 4, 8) and the print state
// that clip3GetModeLevelState gave for them.
struct MediaModeKey {
    std::uint16_t mode;
    std::uint16_t level;
    std::uint16_t state;
};
