#pragma once

// A user's picture read from a PNG file, composed over white paper: what the
// host hands a device as an image, one 0xFFRRGGBB value per pixel, the top
// row first.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plot {

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// False with a one-line reason when the file cannot be read as a PNG picture
// or holds more than 280 million pixels.
bool read_png_picture(const std::filesystem::path& path, Picture& picture, std::string& error);

// The width and height of a PNG picture in pixels, read from its header;
// false when it is not one.
bool png_picture_size(const std::filesystem::path& path, std::uint32_t& width,
                      std::uint32_t& height);

} // namespace plot
