#pragma once

// The page image of a raster device made as page start makes it, for tests
// and benchmarks that draw before page start runs: (window width + 1) x
// (window height + 1) pixels; for colour system 0 the palette image of the
// device palette's colours (alpha 255), else 32 bits per pixel for colour
// system 1 and 1 bit for the others.
#include <array>
#include <cstdint>

#include "device/raster_buffer.h"
#include "platform/host/ht_palette.h"

namespace test_support {

inline void create_page_image(Raster_Buffer& page, int color_system, std::int32_t window_width,
                              std::int32_t window_height, const HT_Palette& palette) {
    const std::int32_t width = window_width + 1;
    const std::int32_t height = window_height + 1;
    switch (color_system) {
    case 0: {
        std::array<Atil::RgbColor, 256> colors{};
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const std::uint32_t color = palette.get_entry(static_cast<int>(i));
            colors[i] = {static_cast<std::uint8_t>(color >> 16),
                         static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color),
                         255};
        }
        page.create_palette_image(width, height, colors);
        break;
    }
    case 1:
        page.create_image(width, height, Raster_Buffer::kThirtyTwoBits, 3);
        break;
    default:
        page.create_image(width, height, Raster_Buffer::kOneBit, 3);
        break;
    }
}

} // namespace test_support
