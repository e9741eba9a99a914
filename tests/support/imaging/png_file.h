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

} // namespace test_support
