/*
 * Reads and writes PNG files for tests, reporting libpng failures as gtest failures instead of
 * error codes. Reading uses libpng's simplified API, which converts to the requested format.
 * Writing packs PngSamples, one sample per element, into bytes, big-endian at depth 16. It then
 * points a row table at those bytes and passes it to write_rows for the setjmp-guarded libpng
 * write.
 */
#include "tests/support/imaging/png_file.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>

namespace test_support {

PngPicture read_png_file(const std::string& path, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "libpng cannot read " << path << ": " << image.message;
        // If the header cannot be read, the test is marked failed and an empty picture is
        // returned.
        return {};
    }
    // Setting format between begin_read and finish_read makes finish_read convert to it, and
    // PNG_IMAGE_SIZE sizes the buffer for that format.
    image.format = format;
    PngPicture picture{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    EXPECT_NE(png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr), 0)
        << image.message;
    return picture;
}

namespace {

// Writes the rows with libpng; false when libpng fails (it leaves by
// longjmp, so this holds no object with a destructor).
bool write_rows(std::FILE* file, const PngSamples& picture, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // On an error, libpng jumps back here; the structs are then freed and false is returned.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.colour_type,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void write_png_file(const std::string& path, const PngSamples& picture) {
    // Grey has one channel and colour has three, plus one for alpha. For example, RGBA at depth 16
    // takes 8 bytes per pixel.
    const std::size_t channels = ((picture.colour_type & PNG_COLOR_MASK_COLOR) != 0 ? 3 : 1) +
                                 ((picture.colour_type & PNG_COLOR_MASK_ALPHA) != 0 ? 1 : 0);
    const std::size_t bytes = picture.bit_depth == 16 ? 2 : 1;
    const std::size_t row_bytes = picture.width * channels * bytes;
    // On a mismatch, ASSERT returns from this void function at once, before any file is opened.
    ASSERT_EQ(picture.samples.size(), picture.width * channels * picture.height);
    std::vector<png_byte> data(row_bytes * picture.height);
    for (std::size_t i = 0; i < picture.samples.size(); ++i) {
        const std::uint16_t sample = picture.samples[i];
        if (bytes == 2) {
            data[2 * i] = static_cast<png_byte>(sample >> 8);
            data[2 * i + 1] = static_cast<png_byte>(sample);
        } else {
            data[i] = static_cast<png_byte>(sample);
        }
    }
    std::vector<png_bytep> rows(picture.height);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = data.data() + y * row_bytes;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    const bool written = write_rows(file, picture, rows.data());
    // The file is closed whatever libpng did, before written is checked.
    EXPECT_EQ(std::fclose(file), 0) << path;
    EXPECT_TRUE(written) << "libpng cannot write " << path;
}

} // namespace test_support
