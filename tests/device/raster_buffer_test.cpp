/*
 * Checks Raster_Buffer over its four image forms. These are 1-, 8- and 32-bit images, plus an
 * 8-bit image over a grey palette. A test writes pixels through m_image_context and reads them
 * back as packed rows from get_row_reader, optionally from an offset that clips to the image.
 * Atil::TestControls counts live images, contexts and row providers, and injects imaging failures.
 * These tests rely on those counts to prove that recreating, releasing, destroying or refusing an
 * image frees everything. TearDown resets the controls so no fault or count leaks into the next
 * test.
 */
#include "device/raster_buffer.h"

#include "platform/imaging/imaging_test_controls.h"
#include "tests/support/imaging/pbm_p4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using test_support::Bitmap;

enum class Form { one_bit, eight_bit, thirty_two_bit, palette };

// bits is the bits per pixel the row reader must report, which is 8 for the palette form.
struct FormCase {
    Form form;
    int bits;
    const char* name;
};

// gtest uses this to print a parameter in failure messages.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

const FormCase kForms[] = {
    {Form::one_bit, 1, "OneBit"},
    {Form::eight_bit, 8, "EightBit"},
    {Form::thirty_two_bit, 32, "ThirtyTwoBit"},
    {Form::palette, 8, "Palette"},
};

// Entry i is grey level i, fully opaque.
std::array<Atil::RgbColor, 256> grey_palette() {
    std::array<Atil::RgbColor, 256> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        palette[i] = {level, level, level, 255};
    }
    return palette;
}

// Every plain create passes data type 3; the refusal test shows 0 and 4 are rejected.
void create(Raster_Buffer& buffer, Form form, std::int32_t width, std::int32_t height) {
    switch (form) {
    case Form::one_bit:
        buffer.create_image(width, height, Raster_Buffer::kOneBit, 3);
        break;
    case Form::eight_bit:
        buffer.create_image(width, height, Raster_Buffer::kEightBits, 3);
        break;
    case Form::thirty_two_bit:
        buffer.create_image(width, height, Raster_Buffer::kThirtyTwoBits, 3);
        break;
    case Form::palette:
        buffer.create_palette_image(width, height, grey_palette());
        break;
    }
}

using Rows = std::vector<std::vector<std::uint8_t>>;

// Every row the reader hands out, each read into a buffer of exactly the
// provider's row size.
Rows read_rows(Atil::RowProviderInterface& reader) {
    Rows rows;
    // The buffer is reused for each row; push_back stores a copy, so earlier rows are kept.
    std::vector<std::uint8_t> row(reader.rowBytes());
    while (reader.getNextRow(row.data(), row.size())) {
        rows.push_back(row);
    }
    return rows;
}

// Pixel x of a packed row, as a number.
std::uint32_t pixel_of(const std::vector<std::uint8_t>& row, int bits, int x) {
    switch (bits) {
    case 1:
        // The most significant bit comes first, so x = 10 is byte 1 shifted right by 7 - 2 = 5.
        return (row.at(static_cast<std::size_t>(x) / 8) >> (7 - x % 8)) & 1u;
    case 8:
        return row.at(static_cast<std::size_t>(x));
    default: {
        std::uint32_t value = 0;
        // 32-bit pixels are little-endian: byte x*4+3 ends up as the top byte of the value.
        for (int b = 3; b >= 0; --b) {
            value = value << 8 | row.at(static_cast<std::size_t>(x) * 4 + static_cast<unsigned>(b));
        }
        return value;
    }
    }
}

void put(Atil::ImageContext& context, int bits, std::int32_t x, std::int32_t y, std::uint32_t v) {
    switch (bits) {
    case 1:
        context.put1(x, y, static_cast<std::uint8_t>(v));
        break;
    case 8:
        context.put8(x, y, static_cast<std::uint8_t>(v));
        break;
    default:
        context.put32(x, y, v);
        break;
    }
}

bool is_empty(const Raster_Buffer& buffer) {
    // The live counts are global, so this holds only while no other image or context exists.
    return !buffer.m_image && !buffer.m_image_context && !buffer.m_data_model &&
           !buffer.is_valid() && Atil::TestControls::liveImages() == 0 &&
           Atil::TestControls::liveContexts() == 0;
}

class RasterBufferTest : public testing::Test {
  protected:
    void TearDown() override { Atil::TestControls::reset(); }
};

class RasterBufferFormTest : public RasterBufferTest,
                             public testing::WithParamInterface<FormCase> {};

TEST_P(RasterBufferFormTest, FreshImageReadsAllZeroInEveryRow) {
    Raster_Buffer buffer;
    create(buffer, GetParam().form, 13, 7);
    ASSERT_TRUE(buffer.m_image);
    EXPECT_TRUE(buffer.is_valid());
    EXPECT_TRUE(buffer.m_image_context);
    EXPECT_FALSE(buffer.m_data_model);
    EXPECT_EQ(buffer.m_width, 13);
    EXPECT_EQ(buffer.m_height, 7);

    Atil::RowProviderInterface* reader = buffer.get_row_reader(0, 0);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->bitsPerPixel(), GetParam().bits);
    const Rows rows = read_rows(*reader);
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& row : rows) {
        // 13 pixels pack into 2 bytes at 1 bit, 13 bytes at 8 bits and 52 bytes at 32 bits.
        EXPECT_EQ(row.size(), (13u * static_cast<unsigned>(GetParam().bits) + 7) / 8);
        EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

TEST_P(RasterBufferFormTest, RowReaderYieldsEveryRowFromTheTopAtFullWidth) {
    const int bits = GetParam().bits;
    Raster_Buffer buffer;
    create(buffer, GetParam().form, 11, 6);
    ASSERT_TRUE(buffer.m_image_context);
    // One marked pixel per row, at a column that differs from row to row.
    for (std::int32_t y = 0; y < 6; ++y) {
        // The columns (y*4) % 11 for y = 0 to 5 are 0, 4, 8, 1, 5, 9. They are all distinct, so a
        // wrong row order shows. Values are 0x10 + y where more than one bit is available.
        put(*buffer.m_image_context, bits, (y * 4) % 11, y, bits == 1 ? 1 : 0x10u + y);
    }

    Atil::RowProviderInterface* reader = buffer.get_row_reader(0, 0);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->size().width, 11);
    EXPECT_EQ(reader->size().height, 6);
    const Rows rows = read_rows(*reader);
    ASSERT_EQ(rows.size(), 6u);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 11; ++x) {
            const std::uint32_t expected =
                x == (y * 4) % 11 ? (bits == 1 ? 1u : 0x10u + static_cast<unsigned>(y)) : 0u;
            EXPECT_EQ(pixel_of(rows[static_cast<std::size_t>(y)], bits, x), expected)
                << "row " << y << " column " << x;
        }
    }
    // All six rows have been handed out, so none remain.
    EXPECT_EQ(reader->rowsLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllForms, RasterBufferFormTest, testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterBufferTest, RowReaderFromAnOffsetCoversWhatLiesInsideTheImage) {
    Raster_Buffer buffer;
    buffer.create_image(10, 6, Raster_Buffer::kEightBits, 3);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) {
            buffer.m_image_context->put8(x, y, static_cast<std::uint8_t>(y * 16 + x));
        }
    }

    // The reader covers the part of the 10 x 6 image from (3, 2), which is 7 x 4. Its first byte
    // is pixel (3, 2) = 35 and its last is pixel (9, 5) = 89.
    Atil::RowProviderInterface* reader = buffer.get_row_reader(3, 2);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->size().width, 7);
    EXPECT_EQ(reader->size().height, 4);
    const Rows rows = read_rows(*reader);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].front(), 2 * 16 + 3);
    EXPECT_EQ(rows[3].back(), 5 * 16 + 9);

    // With a negative offset the test expects 10 - 2 by 6 - 1, starting at pixel (0, 0).
    reader = buffer.get_row_reader(-2, -1);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->size().width, 8);
    EXPECT_EQ(reader->size().height, 5);
    EXPECT_EQ(read_rows(*reader)[0].front(), 0);

    // Nothing lies inside: x 10 is past the last column, and y -6 removes all six rows.
    EXPECT_EQ(buffer.get_row_reader(10, 0), nullptr);
    EXPECT_EQ(buffer.get_row_reader(0, -6), nullptr);
}

TEST_F(RasterBufferTest, CreatingTwiceLeavesOneImageAndOneContext) {
    Raster_Buffer buffer;
    buffer.create_image(8, 8, Raster_Buffer::kThirtyTwoBits, 3);
    buffer.m_image_context->put32(1, 1, 0xFFFFFFFF);
    buffer.get_row_reader(0, 0);
    // The second create must drop the first image, its context and the open reader. The new pixel
    // (1, 1) then reads 0.
    buffer.create_palette_image(5, 4, grey_palette());

    EXPECT_EQ(Atil::TestControls::liveImages(), 1);
    EXPECT_EQ(Atil::TestControls::liveContexts(), 1);
    EXPECT_EQ(Atil::TestControls::liveRowProviders(), 0);
    EXPECT_EQ(buffer.m_image->size().width, 5);
    EXPECT_EQ(buffer.m_image_context->bitsPerPixel(), 8);
    EXPECT_EQ(buffer.m_image_context->get8(1, 1), 0);
}

TEST_F(RasterBufferTest, ReleasingAnEmptyBufferOrTwiceIsHarmless) {
    Raster_Buffer buffer;
    buffer.release_image();
    EXPECT_TRUE(is_empty(buffer));

    buffer.create_image(4, 4, Raster_Buffer::kOneBit, 3);
    buffer.get_row_reader(0, 0);
    buffer.release_image();
    EXPECT_TRUE(is_empty(buffer));
    EXPECT_EQ(Atil::TestControls::liveRowProviders(), 0);
    buffer.release_image();
    EXPECT_TRUE(is_empty(buffer));
    EXPECT_EQ(buffer.get_row_reader(0, 0), nullptr);
}

TEST_F(RasterBufferTest, DestructionReleasesImageContextAndRowReader) {
    {
        Raster_Buffer buffer;
        buffer.create_image(4, 4, Raster_Buffer::kEightBits, 3);
        ASSERT_NE(buffer.get_row_reader(0, 0), nullptr);
        // Asking again replaces the first reader, so only one provider stays live.
        ASSERT_NE(buffer.get_row_reader(1, 1), nullptr);
        EXPECT_EQ(Atil::TestControls::liveRowProviders(), 1);
    }
    EXPECT_EQ(Atil::TestControls::liveImages(), 0);
    EXPECT_EQ(Atil::TestControls::liveContexts(), 0);
    EXPECT_EQ(Atil::TestControls::liveRowProviders(), 0);
}

struct RefusedCase {
    std::int32_t width;
    std::int32_t height;
    std::uint32_t pixel_format;
    std::uint32_t data_type;
};

TEST_F(RasterBufferTest, NonPositiveSizesAndUnknownFormatsLeaveNoImage) {
    const RefusedCase cases[] = {
        {0, 5, Raster_Buffer::kThirtyTwoBits, 3},
        {5, 0, Raster_Buffer::kOneBit, 3},
        {-1, 5, Raster_Buffer::kEightBits, 3},
        {5, -3, Raster_Buffer::kThirtyTwoBits, 3},
        {INT_MIN, INT_MIN, Raster_Buffer::kOneBit, 3},
        {5, 5, 2, 3},
        {5, 5, 4, 3},
        {5, 5, UINT32_MAX, 3},
        {5, 5, Raster_Buffer::kEightBits, 0},
        {5, 5, Raster_Buffer::kThirtyTwoBits, 4},
    };
    for (const RefusedCase& c : cases) {
        Raster_Buffer buffer;
        // Each case starts from a valid image, so a refused create is also shown to drop what was
        // there.
        buffer.create_image(3, 3, Raster_Buffer::kEightBits, 3);
        buffer.create_image(c.width, c.height, c.pixel_format, c.data_type);
        EXPECT_TRUE(is_empty(buffer)) << c.width << " x " << c.height << " format "
                                      << c.pixel_format << " type " << c.data_type;
        EXPECT_EQ(buffer.get_row_reader(0, 0), nullptr);
    }
    Raster_Buffer buffer;
    buffer.create_palette_image(0, 7, grey_palette());
    EXPECT_TRUE(is_empty(buffer));
}

TEST_F(RasterBufferTest, ImageBeyondWhatTheMachineCanHoldLeavesNoImage) {
    // 16 exabytes and 2^61 bytes: sizes whose byte counts need 64 bits and
    // that no machine can give.
    Raster_Buffer buffer;
    buffer.create_image(INT32_MAX, INT32_MAX, Raster_Buffer::kThirtyTwoBits, 3);
    EXPECT_TRUE(is_empty(buffer));
    buffer.create_image(INT32_MAX, INT32_MAX, Raster_Buffer::kOneBit, 3);
    EXPECT_TRUE(is_empty(buffer));
    // 2e9 squared is 4e18 one-byte pixels.
    buffer.create_palette_image(2'000'000'000, 2'000'000'000, grey_palette());
    EXPECT_TRUE(is_empty(buffer));
}

TEST_F(RasterBufferTest, EachImagingFailureShowsWhereTheCallerLooks) {
    Raster_Buffer buffer;
    // With image creation failing, nothing is kept at all.
    Atil::TestControls::failImagesAfter(0);
    buffer.create_image(4, 4, Raster_Buffer::kThirtyTwoBits, 3);
    EXPECT_TRUE(is_empty(buffer));

    Atil::TestControls::reset();
    // Here the image is kept but is_valid reports false, so callers must check both.
    Atil::TestControls::reportImagesInvalid(true);
    buffer.create_image(4, 4, Raster_Buffer::kThirtyTwoBits, 3);
    EXPECT_TRUE(buffer.m_image);
    EXPECT_FALSE(buffer.is_valid());

    Atil::TestControls::reset();
    // Here the image is valid but has no context to draw with.
    Atil::TestControls::failContexts(true);
    buffer.create_palette_image(4, 4, grey_palette());
    EXPECT_TRUE(buffer.m_image);
    EXPECT_TRUE(buffer.is_valid());
    EXPECT_FALSE(buffer.m_image_context);
}

TEST_F(RasterBufferTest, PaletteImageKeepsItsPaletteAfterTheModelIsGone) {
    std::array<Atil::RgbColor, 256> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i / 2), 255};
    }
    Raster_Buffer buffer;
    buffer.create_palette_image(3, 3, palette);
    ASSERT_TRUE(buffer.m_image);
    // m_data_model is empty, yet the image's own data model still holds all 256 entries as given.
    EXPECT_FALSE(buffer.m_data_model);

    const auto& model = buffer.m_image->dataModel();
    EXPECT_EQ(model.pixelType(), Atil::DataModelAttributes::kPaletteIndex);
    const auto* palette_model = dynamic_cast<const Atil::RgbPaletteModel*>(&model);
    ASSERT_NE(palette_model, nullptr);
    ASSERT_EQ(palette_model->entries().size(), 256u);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Atil::RgbColor& kept = palette_model->entries()[i];
        EXPECT_EQ(kept.red, palette[i].red);
        EXPECT_EQ(kept.green, palette[i].green);
        EXPECT_EQ(kept.blue, palette[i].blue);
        EXPECT_EQ(kept.alpha, 255);
    }
}

Bitmap random_bitmap(int width, int height, unsigned seed) {
    // The fixed seed makes the bitmap the same on every run.
    std::mt19937 random(seed);
    Bitmap picture(static_cast<std::size_t>(height),
                   std::vector<bool>(static_cast<std::size_t>(width)));
    for (auto& row : picture) {
        for (std::size_t x = 0; x < row.size(); ++x) {
            row[x] = (random() & 1) != 0;
        }
    }
    return picture;
}

// The buffer must hold an image, because the reader is used without a check. Rows are appended
// exactly as the reader packs them, after the P4 header of width and height.
std::vector<std::uint8_t> page_as_pbm_p4(Raster_Buffer& buffer) {
    const std::string header =
        "P4\n" + std::to_string(buffer.m_width) + " " + std::to_string(buffer.m_height) + "\n";
    std::vector<std::uint8_t> file(header.begin(), header.end());
    for (const auto& row : read_rows(*buffer.get_row_reader(0, 0))) {
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

TEST_F(RasterBufferTest, OneBitRowsRoundTripAsPbmRasterMostSignificantBitFirst) {
    // Width 37: rows end in a partly used byte, whose spare bits must read 0.
    const Bitmap picture = random_bitmap(37, 9, 1234);
    const std::vector<std::uint8_t> pbm = test_support::encode_pbm_p4(picture);

    // Pixel puts read back as the P4 file.
    Raster_Buffer drawn;
    drawn.create_image(37, 9, Raster_Buffer::kOneBit, 3);
    for (std::int32_t y = 0; y < 9; ++y) {
        for (std::int32_t x = 0; x < 37; ++x) {
            drawn.m_image_context->put1(
                x, y, picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        }
    }
    EXPECT_EQ(page_as_pbm_p4(drawn), pbm);

    // The P4 rows put as they stand land on the right pixels and read back.
    const test_support::PbmP4Raster raster = test_support::decode_pbm_p4(pbm);
    Raster_Buffer copied;
    copied.create_image(raster.width, raster.height, Raster_Buffer::kOneBit, 3);
    for (std::int32_t y = 0; y < raster.height; ++y) {
        // Each packed P4 row is put whole, with no unpacking, starting at column 0.
        copied.m_image_context->putRow(y, 0, raster.width,
                                       raster.rows[static_cast<std::size_t>(y)].data());
    }
    for (std::int32_t y = 0; y < 9; ++y) {
        for (std::int32_t x = 0; x < 37; ++x) {
            EXPECT_EQ(copied.m_image_context->get1(x, y) != 0,
                      picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << x << ", " << y;
        }
    }
    EXPECT_EQ(page_as_pbm_p4(copied), pbm);
}

} // namespace
