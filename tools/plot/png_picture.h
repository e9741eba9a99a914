#pragma once

// A user's picture read from a PNG file, composed over white paper: what the
// host hands a device as an image, one 0xFFRRGGBB value per pixel, the top
// row first.
//
// The samples are taken as the numbers the file stores, whatever gamma or
// colour chunks it has: 8-bit samples as they are, 16-bit samples scaled to
// 8 bits (v x 255 / 65535, rounded), palettes and samples of fewer bits as
// their 8-bit values. A pixel that is not opaque is composed over white as
// light, the samples taken as light to the power 1 / 2.2: each sample v
// with alpha a, both over the largest sample m, gives
// 255 x (a/m x (v/m)^2.2 + 1 - a/m)^(1/2.2), rounded.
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

enum class PictureRead {
    read,
    // Not a PNG picture the command takes (missing, empty, a folder,
    // damaged, or of more than 280 million pixels).
    refused,
    // A sound picture for which there is not memory enough.
    no_memory,
    // No descriptor was left to open it by: the limit of open files.
    no_descriptor,
};

// Reads the picture; anything but read comes with a one-line reason that
// names the file.
PictureRead read_png_picture(const std::filesystem::path& path, Picture& picture,
                             std::string& error);

// The width and height of a PNG picture in pixels, read from its header;
// false when it is not one.
bool png_picture_size(const std::filesystem::path& path, std::uint32_t& width,
                      std::uint32_t& height);

} // namespace plot
