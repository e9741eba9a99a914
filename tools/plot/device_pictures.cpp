/*
 * Sends a picture to a device either as one rectangle of pixels or through a host image source,
 * choosing by the colour system in the device's current renderer options. On a bitonal page both
 * ways turn each pixel into ink or no ink with ink_at, an ordered dither of its lightness, so both
 * mark the same pixels. On any other page the 32-bit pixels go as they are. device_colour applies
 * a plainer bitonal rule to single drawing colours, where only white stays white.
 */
#include "tools/plot/device_pictures.h"

#include <cstddef>
#include <vector>

#include "platform/host/ht_image_source.h"

namespace plot {

namespace {

// The colour system value, read from the renderer options, that marks a bitonal page; every other
// value is sent in 32 bits.
constexpr int bitonal_page = 2;
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// Thresholds of an ordered 4 x 4 dither.
constexpr int dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// True when the dithered pixel at (column, row) of a picture is ink.
bool ink_at(std::uint32_t colour, std::int32_t column, std::int32_t row) {
    // The top byte is ignored; the lightness is a 30/59/11 weighted average of the three channels,
    // from 0 to 255, so white gives 255.
    const std::uint32_t red = colour >> 16 & 0xFF;
    const std::uint32_t green = colour >> 8 & 0xFF;
    const std::uint32_t blue = colour & 0xFF;
    const std::uint32_t lightness = (30 * red + 59 * green + 11 * blue) / 100;
    // With d the cell's threshold, ink means lightness < (2d + 1) * 8, from 8 for d = 0 to 248 for
    // d = 15: black is ink in every cell, white in none, and a grey of 128 in the 8 cells whose d
    // is 8 or more.
    return lightness * 16 < static_cast<std::uint32_t>(dither[row & 3][column & 3] * 2 + 1) * 128;
}

int colour_system_of(const HT_Plotter_Device_Data& device) {
    return device.current_renderer_options().get_color_system();
}

} // namespace

std::uint32_t device_colour(int color_system, std::uint32_t colour) {
    if (color_system != bitonal_page) {
        return colour;
    }
    // The top byte is masked off, so any colour whose three channels are all 255 becomes opaque
    // white and every other colour becomes black.
    return (colour & 0xFFFFFFu) == 0xFFFFFFu ? white : black;
}

bool picture_rectangle(const HT_Plotter_Device_Data& device, const hostsim::PlotDrawing& drawing,
                       const HT_DCI_Point& top_left, const Picture& picture) {
    // An empty picture draws nothing and counts as done.
    if (picture.width <= 0 || picture.height <= 0) {
        return true;
    }
    // The y coordinate falls from the top row to the bottom: a 4 by 3 picture at (10, 100) ends at
    // (13, 98).
    const HT_DCI_Point bottom_right = {top_left.x + picture.width - 1,
                                       top_left.y - picture.height + 1, top_left.z};
    if (colour_system_of(device) != bitonal_page) {
        // Each row is width * 4 bytes, and the pixels are passed as they are stored.
        return drawing.rgb32_image(top_left, bottom_right, picture.width * 4,
                                   reinterpret_cast<const std::uint8_t*>(picture.pixels.data()));
    }
    // Each row packs 8 pixels to a byte, rounded up: a width of 10 takes 2 bytes, with the last 6
    // bits left clear.
    const std::size_t row_bytes = (static_cast<std::size_t>(picture.width) + 7) / 8;
    // The vector starts zeroed, so any pixel not set here is no ink.
    std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(picture.height));
    for (std::int32_t row = 0; row < picture.height; ++row) {
        for (std::int32_t column = 0; column < picture.width; ++column) {
            const std::uint32_t colour =
                picture.pixels[static_cast<std::size_t>(row) * picture.width + column];
            if (ink_at(colour, column, row)) {
                // The first pixel of a byte is its top bit: column 9 sets 0x40 in the row's second
                // byte.
                rows[row * row_bytes + column / 8] |=
                    static_cast<std::uint8_t>(0x80u >> column % 8);
            }
        }
    }
    return drawing.bitonal_image(top_left, bottom_right, static_cast<int>(row_bytes), rows.data(),
                                 device.current_renderer_options().bitonal_format());
}

bool source_picture(const HT_Plotter_Device_Data& device, const hostsim::PlotDrawing& drawing,
                    const HT_DCI_Point& top_left, const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return true;
    }
    // Decided once, before the source's callback reads it for each pixel.
    const bool bitonal = colour_system_of(device) == bitonal_page;
    HT_Image_Source source(
        picture.width, picture.height, [&](std::int32_t column, std::int32_t row) {
            const std::uint32_t colour =
                picture.pixels[static_cast<std::size_t>(row) * picture.width + column];
            if (!bitonal) {
                return colour;
            }
            // The same dither as picture_rectangle, sent as opaque black or white pixels.
            return ink_at(colour, column, row) ? black : white;
        });
    return drawing.source_image(top_left, source);
}

} // namespace plot
