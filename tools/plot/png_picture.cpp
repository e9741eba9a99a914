#include "tools/plot/png_picture.h"

#include <png.h>

#include <cstddef>

#include "tools/command_line/command_line.h"

namespace plot {

namespace {

// An A0 sheet at 600 dpi holds about 560 million dots; a picture of more
// pixels than an A1 sheet at 600 dpi is refused before it is read.
constexpr std::uint64_t max_pixels = 280'000'000;

} // namespace

bool read_png_picture(const std::filesystem::path& path, Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string name = command_line::quoted(path);
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = "cannot read " + name + " as a PNG picture: " + image.message;
        return false;
    }
    if (std::uint64_t{image.width} * image.height > max_pixels) {
        png_image_free(&image);
        error = name + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, more than " + std::to_string(max_pixels / 1'000'000) + " million";
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    const png_color paper = {0xFF, 0xFF, 0xFF};
    if (png_image_finish_read(&image, &paper, rgb.data(), 0, nullptr) == 0) {
        error = "cannot read " + name + " as a PNG picture: " + image.message;
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<std::int32_t>(image.width);
    picture.height = static_cast<std::int32_t>(image.height);
    picture.pixels.resize(std::size_t{image.width} * image.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = 0xFF000000u | std::uint32_t{rgb[3 * i]} << 16 |
                            std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    }
    return true;
}

bool png_picture_size(const std::filesystem::path& path, std::uint32_t& width,
                      std::uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    width = image.width;
    height = image.height;
    png_image_free(&image);
    return true;
}

} // namespace plot
