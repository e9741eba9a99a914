#pragma once

// A PNG picture read back with libpng, in the pixel format asked for
// (PNG_FORMAT_RGB, PNG_FORMAT_GRAY ...); a file libpng cannot read fails the
// test and gives an empty picture.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

PngPicture read_png_file(const std::string& path, png_uint_32 format);

// What a PNG file holds as its own numbers: a colour type (PNG_COLOR_TYPE_GRAY,
// _GRAY_ALPHA, _RGB or _RGB_ALPHA), samples of 8 or 16 bits, row by row, and
// whether it is interlaced.
struct PngSamples {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colour_type = PNG_COLOR_TYPE_GRAY;
    int bit_depth = 8;
    std::vector<std::uint16_t> samples;
    bool interlaced = false;
};

// Writes the samples as they are, with no gamma or colour chunk; a file
// that cannot be written fails the test.
void write_png_file(const std::string& path, const PngSamples& picture);

} // namespace test_support
