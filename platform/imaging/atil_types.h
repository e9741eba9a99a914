#pragma once

#include <cstdint>

// Value types of the host's imaging library, as far as the driver uses them.
namespace Atil {

// Width and height in pixels.
struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A pixel position: x counts columns from the left, y rows from the top.
struct Offset {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A palette colour, four bytes in this memory order.
struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

namespace DataModelAttributes {

enum PixelType {
    kBitonal,      // 1 bit per pixel, the leftmost pixel in the most significant bit
    kEightBit,     // one byte per pixel
    kPaletteIndex, // one byte per pixel, an index into the image's palette
    kRgba,         // four bytes per pixel
};

// Codes of the pixel depths, as the driver passes them.
enum BitsPerPixel {
    kOneBit = 0,
    kEightBits = 1,
    kThirtyTwoBits = 3,
};

} // namespace DataModelAttributes

} // namespace Atil
