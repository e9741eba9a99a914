#include "tests/support/imaging/png_file.h"

#include <gtest/gtest.h>

namespace test_support {

PngPicture read_png_file(const std::string& path, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "libpng cannot read " << path << ": " << image.message;
        return {};
    }
    image.format = format;
    PngPicture picture{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    EXPECT_NE(png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr), 0)
        << image.message;
    return picture;
}

} // namespace test_support
