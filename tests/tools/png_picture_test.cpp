// A user's picture as the plot command reads it: the numbers the file
// stores, 16-bit samples scaled to 8 bits, composed over white as light.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/imaging/png_file.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/plot/png_picture.h"

namespace {

namespace fs = std::filesystem;
using test_support::PngSamples;

class PngPictureTest : public testing::Test {
  protected:
    fs::path written(const PngSamples& samples) {
        const fs::path path = folder_.path() / "picture.png";
        test_support::write_png_file(path.string(), samples);
        return path;
    }

    test_support::TempFolder folder_;
};

TEST_F(PngPictureTest, ReadsTheStoredNumbersComposedOverWhite) {
    const auto reads = [this](const char* name, const PngSamples& file,
                              const std::vector<std::uint32_t>& pixels) {
        SCOPED_TRACE(name);
        plot::Picture picture;
        std::string error;
        ASSERT_EQ(plot::read_png_picture(written(file), picture, error), plot::PictureRead::read)
            << error;
        EXPECT_EQ(picture.width, static_cast<std::int32_t>(file.width));
        EXPECT_EQ(picture.height, static_cast<std::int32_t>(file.height));
        EXPECT_EQ(picture.pixels, pixels);
    };
    reads("8-bit grey as it is", {5, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 1, 127, 254, 255}},
          {0xFF000000, 0xFF010101, 0xFF7F7F7F, 0xFFFEFEFE, 0xFFFFFFFF});
    // v x 255 / 65535 rounded: 128 is 0.498, 129 is 0.502, 32767 is
    // 127.498; a ramp stored as v x 257 gives v.
    reads("16-bit grey scaled and rounded",
          {6, 1, PNG_COLOR_TYPE_GRAY, 16, {0, 128, 129, 32767, 128 * 257, 65535}},
          {0xFF000000, 0xFF000000, 0xFF010101, 0xFF7F7F7F, 0xFF808080, 0xFFFFFFFF});
    // Composed as light: 255 x (a x (v / 255)^2.2 + 1 - a)^(1 / 2.2), a
    // the alpha over 255; black half covering white is 186, not 127.
    reads("8-bit grey with alpha",
          {4, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 128, 200, 0, 10, 255, 100, 100}},
          {0xFFBABABA, 0xFFFFFFFF, 0xFF0A0A0A, 0xFFD3D3D3});
    reads("16-bit colour with alpha",
          {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {65535, 0, 32896, 32896, 1000, 2000, 3000, 0}},
          {0xFFFFBACB, 0xFFFFFFFF});
    reads("16-bit colour, interlaced",
          {3,
           3,
           PNG_COLOR_TYPE_RGB,
           16,
           {0,   257, 514, 65535, 0,     0,     0,     65535, 0, 0, 0, 65535, 771, 771,
            771, 128, 129, 130,   65535, 65535, 65535, 32896, 0, 0, 0, 0,     0},
           true},
          {0xFF000102, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF030303, 0xFF000101, 0xFFFFFFFF,
           0xFF800000, 0xFF000000});
}

// Each refusal names the file and what is wrong with it.
TEST_F(PngPictureTest, RefusesWhatIsNoPictureSayingWhy) {
    const fs::path sound = written({2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 1, 2, 3}});
    std::ifstream in(sound, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto file_of = [this](const char* name, const std::string& content) {
        const fs::path path = folder_.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    fs::create_directory(folder_.path() / "folder.png");
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {file_of("empty.png", ""), "the file is empty"},
        {folder_.path() / "folder.png", "it is a folder"},
        {file_of("cut.png", bytes.substr(0, bytes.size() - 20)),
         "the file ends inside the picture"},
        {file_of("text.png", "not a picture at all"), "Not a PNG file"},
        {folder_.path() / "missing.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        plot::Picture picture;
        std::string error;
        EXPECT_EQ(plot::read_png_picture(c.path, picture, error), plot::PictureRead::refused);
        EXPECT_EQ(error, "cannot read \"" + c.path.string() + "\" as a PNG picture: " + c.reason);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

// A picture that finds no descriptor left to be opened by is no bad
// argument: the read fails for want of one and names the limit. It runs in
// a child with the standard streams alone open and no room for more.
TEST_F(PngPictureTest, APictureWithoutADescriptorLeftNamesTheLimitOfOpenFiles) {
    const fs::path sound = written({2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 1, 2, 3}});
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            if (!test_support::keep_standard_streams_with_room_for(0)) {
                return 255;
            }
            plot::Picture picture;
            std::string error;
            const bool named =
                plot::read_png_picture(sound, picture, error) == plot::PictureRead::no_descriptor &&
                error == "cannot read \"" + sound.string() +
                             "\" as a PNG picture: the limit of open files (3) is reached";
            return named ? 0 : 1;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
}

} // namespace
