#pragma once

#include <cstdint>

// The skip mask of the row transforms: null, or one bit per pixel, the most
// significant bit of byte 0 first. A pixel whose bit is set is written as
// zeros instead of being transformed.
inline bool pixel_skipped(const std::uint8_t* mask, std::uint32_t pixel) noexcept {
    return mask != nullptr && (mask[pixel >> 3] & (0x80u >> (pixel & 7))) != 0;
}
