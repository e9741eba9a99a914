/*
 * Checks Raster_Row_Reader on small Raster_Buffer images in 32-bit, 8-bit palette and 1-bit form.
 * Each read fills plane buffers prefilled with 0xAA, so untouched bytes stay visible. It returns
 * whether ink lies in the columns that will be sent, or kNoRowLeft once no rows remain. The cases
 * cover the swap of stored black and white, grey output, palette entries cut to their low byte,
 * left padding, and 1-bit packing with each pixel repeated x_repeat times.
 */
#include "device/raster_buffer.h"
#include "device/raster_row_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A page image as page start makes it: (W + 1) x (H + 1) pixels, of which
// page end sends the first W - 9 columns of the first H rows.
constexpr std::int32_t kWindowWidth = 30;
constexpr std::int32_t kWindowHeight = 4;
// With a window of 30 the image is 31 × 5 pixels and only columns 0 to 20 are sent, so column 21
// is the first that never counts as ink.
constexpr std::int32_t kPrintWidth = kWindowWidth - 9;

struct Planes {
    std::vector<std::uint8_t> p0 = std::vector<std::uint8_t>(kWindowWidth * 4 + 4, 0xAA);
    std::vector<std::uint8_t> p1 = std::vector<std::uint8_t>(kWindowWidth + 1, 0xAA);
    std::vector<std::uint8_t> p2 = std::vector<std::uint8_t>(kWindowWidth + 1, 0xAA);

    std::array<std::uint8_t, 3> at(std::size_t x) const { return {p0[x], p1[x], p2[x]}; }
};

// A palette map that prints every index white.
struct WhitePalette {
    Palette_Rgb_Table rgb;
    // Every index maps to white, so no palette pixel counts as ink unless a test changes its
    // entry.
    WhitePalette() {
        for (auto& row : rgb) {
            row[0] = row[1] = row[2] = 255;
        }
    }
};

const WhitePalette kWhitePalette;

struct StoredPixel {
    std::int32_t x;
    std::array<std::uint8_t, 3> rgb; // as the drawing actions store it
};

struct RgbCase {
    const char* name;
    std::vector<StoredPixel> pixels;
    bool grey;
    std::int32_t result;
    std::int32_t x;                    // a column to check
    std::array<std::uint8_t, 3> plane; // what planes 0, 1, 2 hold there
};

class RgbRowTest : public testing::TestWithParam<RgbCase> {};

TEST_P(RgbRowTest, ExchangesBlackAndWhiteAndTestsInkWithinThePrintWidth) {
    const RgbCase& c = GetParam();
    Raster_Buffer image;
    image.create_image(kWindowWidth + 1, kWindowHeight + 1, Raster_Buffer::kThirtyTwoBits, 3);
    ASSERT_TRUE(image.m_image_context);
    for (const StoredPixel& pixel : c.pixels) {
        const std::uint8_t bytes[4] = {pixel.rgb[0], pixel.rgb[1], pixel.rgb[2], 0xFF};
        // Writes one pixel at column x of row 0, its three bytes as given and 0xFF after them.
        image.m_image_context->putRow(0, pixel.x, 1, bytes);
    }

    Raster_Row_Reader reader(image.get_row_reader(0, 0), kWhitePalette.rgb);
    Planes planes;
    // The first argument matches the image's depth in every test here (24, 8 or 1) and the second
    // picks grey output; then come row, window width, planes, left pad, print width and x_repeat.
    EXPECT_EQ(reader.read_row(24, c.grey ? 1 : 0, 0, kWindowWidth, planes.p0.data(),
                              planes.p1.data(), planes.p2.data(), 0, kPrintWidth, 1),
              c.result);
    EXPECT_EQ(planes.at(static_cast<std::size_t>(c.x)), c.plane);
    EXPECT_EQ(planes.at(kWindowWidth - 1), (std::array<std::uint8_t, 3>{255, 255, 255}))
        << "the background reads as white";
    EXPECT_EQ(planes.p1[kWindowWidth], 0xAA) << "nothing is written past the window width";
}

// Stored white reads as black and the background as white, so the two are exchanged. A colour in
// column 21 still lands in the planes but leaves the row blank. Pure red in grey mode gives 76 in
// every plane, a grey of 200 is unchanged, and stored white turns black before greying.
INSTANTIATE_TEST_SUITE_P(
    Cases, RgbRowTest,
    testing::Values(
        RgbCase{"Empty", {}, false, Raster_Row_Reader::kBlank, 0, {255, 255, 255}},
        RgbCase{"StoredWhiteIsBlack", {{3, {255, 255, 255}}}, false, 0, 3, {0, 0, 0}},
        RgbCase{"ColourAtTheLastSentColumn",
                {{kPrintWidth - 1, {10, 20, 30}}},
                false,
                Raster_Row_Reader::kInk,
                kPrintWidth - 1,
                {10, 20, 30}},
        RgbCase{"ColourInAnUnsentColumn",
                {{kPrintWidth, {10, 20, 30}}},
                false,
                Raster_Row_Reader::kBlank,
                kPrintWidth,
                {10, 20, 30}},
        RgbCase{"GreyOfRed", {{2, {255, 0, 0}}}, true, Raster_Row_Reader::kInk, 2, {76, 76, 76}},
        RgbCase{"GreyLeavesGreys", {{2, {200, 200, 200}}}, true, 0, 2, {200, 200, 200}},
        RgbCase{"GreyAfterTheExchange", {{2, {255, 255, 255}}}, true, 0, 2, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteRowTest, TakesTheLowBytesOfThePaletteMapAndTestsInkByTheMap) {
    Raster_Buffer image;
    image.create_image(kWindowWidth + 1, kWindowHeight + 1, Raster_Buffer::kEightBits, 3);
    ASSERT_TRUE(image.m_image_context);
    image.m_image_context->put8(1, 0, 7);           // white in the map: no ink
    image.m_image_context->put8(kPrintWidth, 0, 9); // inked, but not sent
    image.m_image_context->put8(4, 1, 9);
    WhitePalette palette;
    // Only the low byte of each map entry is used: 0x1FF gives 0xFF, 0x100 gives 0x00 and -1 gives
    // 0xFF.
    palette.rgb[9][0] = 0x1FF;
    palette.rgb[9][1] = 0x100;
    palette.rgb[9][2] = -1;

    Raster_Row_Reader reader(image.get_row_reader(0, 0), palette.rgb);
    Planes planes;
    // Row 0 holds index 7, white in the map, and index 9 only in unsent column 21, so it reads
    // blank though that column is filled.
    EXPECT_EQ(reader.read_row(8, 0, 0, kWindowWidth, planes.p0.data(), planes.p1.data(),
                              planes.p2.data(), 0, kPrintWidth, 1),
              Raster_Row_Reader::kBlank);
    EXPECT_EQ(planes.at(kPrintWidth), (std::array<std::uint8_t, 3>{0xFF, 0x00, 0xFF}));
    // Reads go on to row 1, where index 9 at column 4 is ink; column 3 was never set and maps to
    // white.
    EXPECT_EQ(reader.read_row(8, 0, 1, kWindowWidth, planes.p0.data(), planes.p1.data(),
                              planes.p2.data(), 0, kPrintWidth, 1),
              Raster_Row_Reader::kInk);
    EXPECT_EQ(planes.at(4), (std::array<std::uint8_t, 3>{0xFF, 0x00, 0xFF}));
    EXPECT_EQ(planes.at(3), (std::array<std::uint8_t, 3>{255, 255, 255}));
}

TEST(PaletteRowTest, LeftPadIsWhiteAndShiftsThePixels) {
    Raster_Buffer image;
    image.create_image(kWindowWidth + 1, kWindowHeight + 1, Raster_Buffer::kEightBits, 3);
    image.m_image_context->put8(0, 0, 9);
    WhitePalette palette;
    palette.rgb[9][0] = palette.rgb[9][1] = palette.rgb[9][2] = 5;

    Raster_Row_Reader reader(image.get_row_reader(0, 0), palette.rgb);
    Planes planes;
    // A left pad of 2 shifts image column 0 to plane column 2 and fills columns 0 and 1 white.
    EXPECT_EQ(reader.read_row(8, 0, 0, kPrintWidth, planes.p0.data(), planes.p1.data(),
                              planes.p2.data(), 2, kPrintWidth, 1),
              Raster_Row_Reader::kInk);
    EXPECT_EQ(planes.at(0), (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(planes.at(1), (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(planes.at(2), (std::array<std::uint8_t, 3>{5, 5, 5}));
}

TEST(RowReaderTest, WindowWiderThanTheImageReadsBackgroundBeyondIt) {
    Raster_Buffer image;
    image.create_image(5, 1, Raster_Buffer::kThirtyTwoBits, 3);
    Raster_Row_Reader reader(image.get_row_reader(0, 0), kWhitePalette.rgb);
    Planes planes;
    // The image is only 5 pixels wide; columns past it read as background white and the row is
    // blank.
    EXPECT_EQ(reader.read_row(24, 0, 0, kWindowWidth, planes.p0.data(), planes.p1.data(),
                              planes.p2.data(), 0, kPrintWidth, 1),
              Raster_Row_Reader::kBlank);
    EXPECT_EQ(planes.at(kWindowWidth - 1), (std::array<std::uint8_t, 3>{255, 255, 255}));
}

TEST(RowReaderTest, EndsAfterTheLastRowOfTheImage) {
    Raster_Buffer image;
    image.create_image(kWindowWidth + 1, kWindowHeight + 1, Raster_Buffer::kOneBit, 3);
    Raster_Row_Reader reader(image.get_row_reader(0, 0), kWhitePalette.rgb);
    Planes planes;
    // Five reads, one per image row; 1-bit reads use plane 0 only, so the other two may be null.
    for (std::int32_t y = 0; y <= kWindowHeight; ++y) {
        EXPECT_EQ(reader.read_row(1, 0, y, kWindowWidth, planes.p0.data(), nullptr, nullptr, 0,
                                  kPrintWidth, 2),
                  Raster_Row_Reader::kBlank);
    }
    // A sixth read fails even with y back at 0, so the reader counts rows handed out instead of
    // rewinding to y.
    EXPECT_EQ(reader.read_row(1, 0, 0, kWindowWidth, planes.p0.data(), nullptr, nullptr, 0,
                              kPrintWidth, 2),
              Raster_Row_Reader::kNoRowLeft);

    Raster_Row_Reader without_image(nullptr, kWhitePalette.rgb);
    EXPECT_EQ(without_image.read_row(24, 0, 0, kWindowWidth, planes.p0.data(), planes.p1.data(),
                                     planes.p2.data(), 0, kPrintWidth, 1),
              Raster_Row_Reader::kNoRowLeft);
}

// Bit b of a plane, most significant bit of byte 0 first.
bool bit_at(const std::vector<std::uint8_t>& plane, std::int64_t b) {
    return (plane[static_cast<std::size_t>(b / 8)] >> (7 - b % 8)) & 1;
}

class BitRowTest : public testing::TestWithParam<std::int32_t> {};

// Row 0 has random ink in about one pixel in three. Row 1 has ink only from column 21 on, so it
// reads blank with all bits zero. Each sent pixel becomes x_repeat equal bits, and bits for unsent
// columns and the padding to a whole byte are cleared. With x_repeat 3, 30 pixels give 90 bits in
// 12 bytes: bits 63 to 95 are zero and byte 12 keeps its 0xAA.
TEST_P(BitRowTest, RepeatsEverySentPixelAndClearsEverythingElse) {
    const std::int32_t x_repeat = GetParam();
    Raster_Buffer image;
    image.create_image(kWindowWidth + 1, kWindowHeight + 1, Raster_Buffer::kOneBit, 3);
    std::mt19937 random(42);
    std::vector<std::vector<bool>> pixels(2, std::vector<bool>(kWindowWidth + 1));
    for (std::int32_t x = 0; x <= kWindowWidth; ++x) {
        pixels[0][static_cast<std::size_t>(x)] = random() % 3 == 0;
        // Row 1: ink only where nothing is sent.
        pixels[1][static_cast<std::size_t>(x)] = x >= kPrintWidth;
    }
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x <= kWindowWidth; ++x) {
            image.m_image_context->put1(x, y, pixels[y][static_cast<std::size_t>(x)] ? 1 : 0);
        }
    }

    Raster_Row_Reader reader(image.get_row_reader(0, 0), kWhitePalette.rgb);
    for (std::int32_t y = 0; y < 2; ++y) {
        Planes planes;
        const std::int32_t result = reader.read_row(1, 0, y, kWindowWidth, planes.p0.data(),
                                                    nullptr, nullptr, 0, kPrintWidth, x_repeat);
        EXPECT_EQ(result, y == 0 ? Raster_Row_Reader::kInk : Raster_Row_Reader::kBlank);
        const std::int64_t bits = std::int64_t{kWindowWidth} * x_repeat;
        for (std::int64_t b = 0; b < (bits + 7) / 8 * 8; ++b) {
            const std::int64_t x = b / x_repeat;
            const bool expected = x < kPrintWidth && pixels[y][static_cast<std::size_t>(x)];
            ASSERT_EQ(bit_at(planes.p0, b), expected) << "row " << y << " bit " << b;
        }
        EXPECT_EQ(planes.p0[static_cast<std::size_t>((bits + 7) / 8)], 0xAA);
    }
}

INSTANTIATE_TEST_SUITE_P(Repeats, BitRowTest, testing::Values(1, 2, 3, 4, 8));

} // namespace
