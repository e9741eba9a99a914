/*
 * Checks the Atil imaging layer on images of 1, 8 or 32 bits per pixel made by make_image. Pixels
 * are written and read through a context, with per-pixel put and get and putRow. Images are read
 * row by row through a row provider, pasted from another image's provider, and cleared. Every
 * content check goes through bytes_of, so expected bytes are in memory order as a provider gives
 * them. Writes outside the image or of another depth must change nothing, and overhanging rows
 * keep only their inside part. TestControls injects failures and counts live images, contexts and
 * row providers; TearDown resets it after each test.
 */
#include "platform/imaging/data_model.h"
#include "platform/imaging/image.h"
#include "platform/imaging/image_pixel.h"
#include "platform/imaging/imaging_test_controls.h"

#include "tests/support/colour/guarded_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Atil::DataModel;
using Atil::Image;
using Atil::ImageContext;

// Any depth other than 1 or 8 maps to the 32-bit code.
int code_of(int bits) {
    switch (bits) {
    case 1:
        return Atil::DataModelAttributes::kOneBit;
    case 8:
        return Atil::DataModelAttributes::kEightBits;
    default:
        return Atil::DataModelAttributes::kThirtyTwoBits;
    }
}

std::unique_ptr<Image> make_image(int bits, std::int32_t width, std::int32_t height) {
    const DataModel model(DataModel::kDataType, code_of(bits), bits);
    Atil::ImagePixel zero(model.pixelType());
    // The fill pixel must be set, because Image refuses an unset one.
    zero.setToZero();
    return std::make_unique<Image>(Atil::Size{width, height}, model, zero);
}

// The image's bytes, row after row, as its row provider gives them.
std::vector<std::uint8_t> bytes_of(const Image& image) {
    // The provider covers the whole image from the origin. The buffer is one row of rowBytes, and
    // getNextRow answers false once every row has been given.
    auto rows = image.rowProvider(image.size(), {0, 0});
    std::vector<std::uint8_t> all;
    std::vector<std::uint8_t> row(rows->rowBytes());
    while (rows->getNextRow(row.data(), row.size())) {
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

bool all_zero(const std::vector<std::uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

class ImagingTest : public testing::Test {
  protected:
    void TearDown() override { Atil::TestControls::reset(); }
};

TEST_F(ImagingTest, PixelPutsLandAtTheirPlaceInMemoryOrder) {
    auto bitonal = make_image(1, 20, 2);
    auto context = bitonal->createContext();
    // A 1-bit row of 20 pixels takes 3 bytes, with the highest bit first. (0,0) gives 0x80 in byte
    // 0. (9,1) gives bit 0x40 of row 1's byte 1. (19,1) gives 0x10 of row 1's byte 2; its value 7
    // stores a 1, as get1 shows below.
    context->put1(0, 0, 1);
    context->put1(9, 1, 1);
    context->put1(19, 1, 7);
    EXPECT_EQ(bytes_of(*bitonal), (std::vector<std::uint8_t>{0x80, 0x00, 0x00, 0x00, 0x40, 0x10}));
    context->put1(9, 1, 0);
    EXPECT_EQ(context->get1(9, 1), 0);
    EXPECT_EQ(context->get1(19, 1), 1);

    auto eight = make_image(8, 3, 2);
    context = eight->createContext();
    // With 3 bytes per row, (2,1) is at offset 1 * 3 + 2 = 5.
    context->put8(2, 1, 0xAB);
    EXPECT_EQ(bytes_of(*eight), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0xAB}));

    auto rgba = make_image(32, 2, 1);
    context = rgba->createContext();
    const std::uint8_t red_green_blue_alpha[4] = {0x10, 0x20, 0x30, 0xFF};
    std::uint32_t value = 0;
    // memcpy puts the bytes in memory order whatever the host's byte order, so pixel 1 appears at
    // offsets 4 to 7.
    std::memcpy(&value, red_green_blue_alpha, 4);
    context->put32(1, 0, value);
    EXPECT_EQ(bytes_of(*rgba), (std::vector<std::uint8_t>{0, 0, 0, 0, 0x10, 0x20, 0x30, 0xFF}));
    EXPECT_EQ(context->get32(1, 0), value);
}

TEST_F(ImagingTest, WritesOutsideTheImageOrOfAnotherDepthChangeNothing) {
    const std::int32_t w = 10;
    const std::int32_t h = 6;
    // The extreme values catch index arithmetic that would overflow and wrap into the image.
    const std::int32_t outside_xs[] = {-1, w, INT_MIN, INT_MAX};
    const std::int32_t outside_ys[] = {-1, h, INT_MIN, INT_MAX};
    // 64 bytes of 0xFF cover the longest row put here, 10 pixels of 4 bytes.
    const std::vector<std::uint8_t> source(64, 0xFF);
    for (int bits : {1, 8, 32}) {
        auto image = make_image(bits, w, h);
        auto context = image->createContext();
        for (std::int32_t y : outside_ys) {
            context->put1(3, y, 1);
            context->put8(3, y, 0xFF);
            context->put32(3, y, 0xFFFFFFFF);
            context->putRow(y, 0, w, source.data());
        }
        for (std::int32_t x : outside_xs) {
            context->put1(x, 2, 1);
            context->put8(x, 2, 0xFF);
            context->put32(x, 2, 0xFFFFFFFF);
            context->putRow(2, x, 1, source.data());
        }
        // Rows wholly left of the image, starting at INT_MIN, or with a count of zero or less must
        // write nothing.
        context->putRow(2, -5, 5, source.data());
        context->putRow(2, INT_MIN, 8, source.data());
        context->putRow(2, 3, 0, source.data());
        context->putRow(2, 3, -5, source.data());
        // Writes of the other depths at pixels inside the image.
        if (bits != 1) {
            context->put1(1, 1, 1);
        }
        if (bits != 8) {
            context->put8(1, 1, 0xFF);
        }
        if (bits != 32) {
            context->put32(1, 1, 0xFFFFFFFF);
        }
        EXPECT_TRUE(all_zero(bytes_of(*image))) << bits << " bits per pixel";
        // Reads outside the image give 0.
        EXPECT_EQ(context->get8(-1, 0), 0);
        EXPECT_EQ(context->get32(0, h), 0u);
    }
}

TEST_F(ImagingTest, RowPutsKeepTheInsidePartOfARowThatOverhangsTheImage) {
    auto image = make_image(8, 6, 2);
    auto context = image->createContext();
    const std::uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Row 0 starts at -2, so 1 and 2 fall outside and 3, 4, 5 land at x 0 to 2. Row 1 starts at 4,
    // so 1 and 2 land at x 4 and 5 and the rest runs past the width.
    context->putRow(0, -2, 5, values);
    context->putRow(1, 4, 8, values);
    EXPECT_EQ(bytes_of(*image), (std::vector<std::uint8_t>{3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
}

TEST_F(ImagingTest, OneBitRowPutsMatchPixelPutsAtAnyBitPosition) {
    // Rows start at every bit position of a byte, run over byte edges and
    // partly out of the image, against the same pixels put one at a time.
    const std::int32_t w = 45;
    // A fixed seed makes every run try the same rows.
    std::mt19937 random(99);
    auto by_rows = make_image(1, w, 1);
    auto by_pixels = make_image(1, w, 1);
    auto rows = by_rows->createContext();
    auto pixels = by_pixels->createContext();
    for (int trial = 0; trial < 400; ++trial) {
        std::uint8_t source[8];
        for (auto& byte : source) {
            byte = static_cast<std::uint8_t>(random());
        }
        // x runs from -10 to w + 9 and count from 1 to 64, which the 8 source bytes cover. Rows
        // therefore start before, inside and after the image.
        const auto x = static_cast<std::int32_t>(random() % (w + 20)) - 10;
        const auto count = static_cast<std::int32_t>(random() % 64) + 1;
        rows->putRow(0, x, count, source);
        for (std::int32_t i = 0; i < count; ++i) {
            // Pixel i of the row is bit 7 - i % 8 of byte i / 8. put1 drops pixels outside, so the
            // images match only if putRow clips the same way.
            pixels->put1(x + i, 0, static_cast<std::uint8_t>((source[i / 8] >> (7 - i % 8)) & 1));
        }
        ASSERT_EQ(bytes_of(*by_rows), bytes_of(*by_pixels)) << "x " << x << " count " << count;
    }
}

TEST_F(ImagingTest, RowProviderCopiesNoMoreThanTheBufferHolds) {
    auto image = make_image(32, 5, 2);
    auto context = image->createContext();
    context->put32(0, 0, 0x04030201);
    auto rows = image->rowProvider(image->size(), {0, 0});
    // 5 pixels of 4 bytes make 20 bytes per row.
    ASSERT_EQ(rows->rowBytes(), 20u);

    test_support::GuardedBuffer small(6, 0xEE);
    // A 6-byte buffer takes one whole 4-byte pixel. Bytes 4 and 5 keep their 0xEE fill, and the
    // guards around the buffer stay unwritten.
    ASSERT_TRUE(rows->getNextRow(small.data(), small.capacity()));
    EXPECT_TRUE(small.guards_intact());
    EXPECT_EQ(small.data()[0], 0x01);
    // Only whole pixels are copied.
    EXPECT_EQ(small.data()[4], 0xEE);
    EXPECT_EQ(small.data()[5], 0xEE);

    // A null buffer of capacity 0 still uses up the second row and answers true. With both rows
    // given, the next call answers false.
    EXPECT_TRUE(rows->getNextRow(nullptr, 0));
    EXPECT_EQ(rows->rowsLeft(), 0);
    EXPECT_FALSE(rows->getNextRow(small.data(), small.capacity()));
}

TEST_F(ImagingTest, PasteWritesTheProvidedRowsAtTheOffsetCutToTheImage) {
    auto strip = make_image(8, 4, 3);
    auto strip_context = strip->createContext();
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            // Each value is 0x10 * (y + 1) + x, so row 0 holds 0x10 to 0x13, row 1 0x20 to 0x23,
            // and row 2 0x30 to 0x33.
            strip_context->put8(x, y, static_cast<std::uint8_t>(0x10 * (y + 1) + x));
        }
    }
    auto page = make_image(8, 6, 4);
    auto rows = strip->rowProvider(strip->size(), {0, 0});
    // At offset (-1, 2), the strip's column 0 falls off the left and columns 1 to 3 land at x 0 to
    // 2. Strip rows 0 and 1 land on page rows 2 and 3, and strip row 2 falls below the page.
    page->paste(*rows, {-1, 2}, false);
    EXPECT_EQ(bytes_of(*page), (std::vector<std::uint8_t>{
                                   0,    0,    0,    0, 0, 0, //
                                   0,    0,    0,    0, 0, 0, //
                                   0x11, 0x12, 0x13, 0, 0, 0, //
                                   0x21, 0x22, 0x23, 0, 0, 0, //
                               }));

    // The rows of another depth are not pasted.
    auto rgba_page = make_image(32, 6, 4);
    rows = strip->rowProvider(strip->size(), {0, 0});
    rgba_page->paste(*rows, {0, 0}, false);
    EXPECT_TRUE(all_zero(bytes_of(*rgba_page)));
}

TEST_F(ImagingTest, OneBitPasteLandsAtAnOffsetInsideAByte) {
    auto strip = make_image(1, 9, 2);
    auto strip_context = strip->createContext();
    // Strip row 1 is set at x 0, 2, 4, 6 and 8; row 0 stays blank.
    for (std::int32_t x = 0; x < 9; x += 2) {
        strip_context->put1(x, 1, 1);
    }
    auto page = make_image(1, 16, 3);
    auto rows = strip->rowProvider(strip->size(), {0, 0});
    page->paste(*rows, {3, 1}, true);
    auto page_context = page->createContext();
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            // The paste at (3, 1) puts the blank strip row on page row 1 and the set row on page
            // row 2, at x 3, 5, 7, 9 and 11.
            const bool inked = y == 2 && x >= 3 && x < 12 && (x - 3) % 2 == 0;
            EXPECT_EQ(page_context->get1(x, y), inked ? 1 : 0) << x << ", " << y;
        }
    }
}

TEST_F(ImagingTest, ClearSetsWrittenPixelsBackToZero) {
    auto small = make_image(32, 7, 5);
    auto context = small->createContext();
    context->put32(6, 4, 0xFFFFFFFF);
    // Clear must also reach the last pixel, at (6, 4).
    small->clear();
    EXPECT_TRUE(all_zero(bytes_of(*small)));
    context->put32(0, 0, 0x1);
    // A second clear after a fresh write works the same.
    small->clear();
    EXPECT_EQ(context->get32(0, 0), 0u);

    // 64 MiB: memory mapped rather than taken from the heap.
    auto large = make_image(8, 8192, 8192);
    context = large->createContext();
    context->put8(0, 0, 1);
    // Both corners are written so that clear is seen to reach the end of the mapped storage.
    context->put8(8191, 8191, 2);
    large->clear();
    EXPECT_EQ(context->get8(0, 0), 0);
    EXPECT_EQ(context->get8(8191, 8191), 0);
    // After clear the storage still takes writes.
    context->put8(8191, 8191, 3);
    EXPECT_EQ(context->get8(8191, 8191), 3);
}

TEST_F(ImagingTest, ModelsAndImagesRefuseWhatTheyCannotHold) {
    // Refused models: a 1-bit code with 8 bits, code 2 with 16 bits, and a data type other than
    // kDataType. Palette models refuse counts of 0 and 257 and a null colour array.
    EXPECT_THROW(DataModel(DataModel::kDataType, Atil::DataModelAttributes::kOneBit, 8),
                 std::invalid_argument);
    EXPECT_THROW(DataModel(DataModel::kDataType, 2, 16), std::invalid_argument);
    EXPECT_THROW(DataModel(1, Atil::DataModelAttributes::kEightBits, 8), std::invalid_argument);
    const Atil::RgbColor colours[2] = {};
    EXPECT_THROW(Atil::RgbPaletteModel(0, colours), std::invalid_argument);
    EXPECT_THROW(Atil::RgbPaletteModel(257, colours), std::invalid_argument);
    EXPECT_THROW(Atil::RgbPaletteModel(2, nullptr), std::invalid_argument);

    const DataModel model(DataModel::kDataType, Atil::DataModelAttributes::kEightBits, 8);
    const Atil::ImagePixel unset(model.pixelType());
    // Images refuse an unset fill, a fill of another pixel type and a zero width, each with
    // invalid_argument. A size too large to hold throws bad_alloc.
    EXPECT_THROW(Image({4, 4}, model, unset), std::invalid_argument);
    Atil::ImagePixel other_type(Atil::DataModelAttributes::kRgba);
    other_type.setToZero();
    EXPECT_THROW(Image({4, 4}, model, other_type), std::invalid_argument);
    Atil::ImagePixel zero(model.pixelType());
    zero.setToZero();
    EXPECT_THROW(Image({0, 4}, model, zero), std::invalid_argument);
    EXPECT_THROW(Image({INT32_MAX, INT32_MAX}, model, zero), std::bad_alloc);
    // None of the failed constructions is left counted as a live image.
    EXPECT_EQ(Atil::TestControls::liveImages(), 0);
}

TEST_F(ImagingTest, TestControlsFailTheChosenImageAndCountWhatLives) {
    // The first image after the call is made, and the next one throws bad_alloc; only the first is
    // counted live.
    Atil::TestControls::failImagesAfter(1);
    auto first = make_image(8, 2, 2);
    EXPECT_THROW(make_image(8, 2, 2), std::bad_alloc);
    EXPECT_EQ(Atil::TestControls::liveImages(), 1);

    // While contexts fail, createContext returns nullptr. After reset, one context and one row
    // provider are alive and counted.
    Atil::TestControls::failContexts(true);
    EXPECT_EQ(first->createContext(), nullptr);
    Atil::TestControls::reset();
    auto context = first->createContext();
    auto rows = first->rowProvider(first->size(), {0, 0});
    EXPECT_EQ(Atil::TestControls::liveContexts(), 1);
    EXPECT_EQ(Atil::TestControls::liveRowProviders(), 1);

    EXPECT_TRUE(first->isValid());
    // The switch changes isValid on an image that already exists.
    Atil::TestControls::reportImagesInvalid(true);
    EXPECT_FALSE(first->isValid());
}

} // namespace
