#pragma once

// How the drawing actions encode a host colour (0xAARRGGBB) in the page
// image of each colour system.
#include <cstdint>
#include <cstring>

#include "device/swap_black_and_white.h"

// A 32-bit page pixel: the bytes red, green, blue, alpha in memory order,
// pure black and pure white exchanged.
inline std::uint32_t rgb32_page_value(std::uint32_t color) noexcept {
    auto red = static_cast<std::uint8_t>(color >> 16);
    auto green = static_cast<std::uint8_t>(color >> 8);
    auto blue = static_cast<std::uint8_t>(color);
    swap_black_and_white(red, green, blue);
    const std::uint8_t bytes[4] = {red, green, blue, static_cast<std::uint8_t>(color >> 24)};
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A 1-bit page pixel: 1 when exactly one of the colour and the background
// (0xFFBBGGRR) is black, that is has its low 24 bits all 0.
inline std::uint8_t bitonal_page_value(std::uint32_t color, std::uint32_t back_color) noexcept {
    const bool black = (color & 0xFFFFFFu) == 0;
    const bool black_background = (back_color & 0xFFFFFFu) == 0;
    return black != black_background ? 1 : 0;
}
