/*
 * Reads each palette entry as red, green and blue bytes and hands them on twice: as the
 * process-wide palette map, greyed on request, and as the opaque palette of an 8-bit page image.
 * Both loops read the same entries through colour_of, so the map and the image palette differ only
 * by the grey conversion.
 */
#include "device/page_palette_map.h"

#include <cstdint>

#include "device/palette_rgb_table.h"
#include "device/printed_grey.h"

// These stay zero until the first call to publish_palette_map.
std::int32_t g_palette_rgb_table[256][3] = {};
std::int32_t g_grey_palette_flag = 0;
std::int32_t g_grey_rgb_flag = 0;

namespace {

struct Entry_Colour {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

// The palette entry 0xAARRGGBB.
Entry_Colour colour_of(const HT_Palette& palette, int index) {
    // The alpha byte is dropped. For example, 0xFF336699 gives red 0x33, green 0x66 and blue 0x99.
    const std::uint32_t color = palette.get_entry(index);
    return {static_cast<std::int32_t>((color >> 16) & 0xFF),
            static_cast<std::int32_t>((color >> 8) & 0xFF),
            static_cast<std::int32_t>(color & 0xFF)};
}

} // namespace

void publish_palette_map(const HT_Palette& palette, bool grey) noexcept {
    for (int index = 0; index < HT_Palette::size; ++index) {
        Entry_Colour colour = colour_of(palette, index);
        // The colour is greyed before it is stored, so the map holds the printed grey. Red (255,
        // 0, 0) becomes 76 in all three samples, from 255 x 30 / 100.
        if (grey) {
            make_printed_grey(colour.red, colour.green, colour.blue);
        }
        g_palette_rgb_table[index][0] = colour.red;
        g_palette_rgb_table[index][1] = colour.green;
        g_palette_rgb_table[index][2] = colour.blue;
    }
}

std::array<Atil::RgbColor, HT_Palette::size>
page_image_palette(const HT_Palette& palette) noexcept {
    std::array<Atil::RgbColor, HT_Palette::size> entries{};
    for (int index = 0; index < HT_Palette::size; ++index) {
        const Entry_Colour colour = colour_of(palette, index);
        entries[static_cast<std::size_t>(index)] = {static_cast<std::uint8_t>(colour.red),
                                                    static_cast<std::uint8_t>(colour.green),
                                                    static_cast<std::uint8_t>(colour.blue), 255};
    }
    return entries;
}
