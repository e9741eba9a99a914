#pragma once

// How the drawing actions encode a host colour (0xAARRGGBB) in the page
// image of each colour system.
#include <bit>
#include <cstddef>
#include <cstdint>

// A 32-bit page pixel: the bytes red, green, blue, alpha in memory order,
// pure black and pure white exchanged. Written without branches, so that
// loops over rows of pixels vectorise.
inline std::uint32_t rgb32_page_value(std::uint32_t color) noexcept {
    const std::uint32_t rgb = color & 0xFFFFFFu;
    // All three bytes flip for black and white alike.
    const std::uint32_t flip = (rgb == 0 || rgb == 0xFFFFFFu) ? 0xFFFFFFu : 0u;
    const std::uint32_t value = color ^ flip; // 0xAARRGGBB
    if constexpr (std::endian::native == std::endian::little) {
        return (value & 0xFF00FF00u) | ((value >> 16) & 0xFFu) | ((value & 0xFFu) << 16);
    } else {
        return (value << 8) | (value >> 24);
    }
}

// A 1-bit page pixel: 1 when exactly one of the colour and the background
// (0xFFBBGGRR) is black, that is has its low 24 bits all 0.
inline std::uint8_t bitonal_page_value(std::uint32_t color, std::uint32_t back_color) noexcept {
    const bool black = (color & 0xFFFFFFu) == 0;
    const bool black_background = (back_color & 0xFFFFFFu) == 0;
    return black != black_background ? 1 : 0;
}

// Pixels of a row of host colours (0xAARRGGBB in memory order, not aligned)
// as 32-bit page pixels.
void rgb32_page_row(const std::uint8_t* colors, std::uint32_t* pixels, std::size_t count) noexcept;
