#pragma once

#include <cstdint>

// The drawing actions store white as 0 so that a fresh page image reads as
// white paper: pure white and pure black trade places, every other colour
// stays as it is.
constexpr void swap_black_and_white(std::uint8_t& red, std::uint8_t& green,
                                    std::uint8_t& blue) noexcept {
    if (red == 255 && green == 255 && blue == 255) {
        red = green = blue = 0;
    } else if (red == 0 && green == 0 && blue == 0) {
        red = green = blue = 255;
    }
}
