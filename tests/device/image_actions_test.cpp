/*
 * Tests the rectangle actions that put index-8, 32-bit and bitonal rows on the page, along with
 * the clear, shared-image and cancel paths. Source rows carry values made from their row and
 * column, and placed() turns a Placement into the page values expected, so a shifted, clipped or
 * over-read pixel shows as a mismatch against DrawingPage::contents(). Corner order, row length,
 * window clipping and hand-offs to the host recorded by standard_drawing::calls() are checked case
 * by case. The hard-coded window sizes match the 300-dpi kSmallArea page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "device/raster_actions.h"
#include "platform/host/ht_image_source.h"
#include "tests/device/drawing_fixture.h"

namespace {

using standard_drawing::Routine;

// Rows of 8-bit values row * 16 + column + 1, so that a misplaced pixel shows.
std::vector<std::uint8_t> index_rows(int rows, int row_bytes) {
    // For the four rows of at most 16 bytes used here the values stay within 1..64, so none is 0
    // and every pixel that lands counts as marked.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(rows * row_bytes));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < row_bytes; ++c) {
            data[static_cast<std::size_t>(r * row_bytes + c)] =
                static_cast<std::uint8_t>(r * 16 + c + 1);
        }
    }
    return data;
}

// Where a rectangle lands: page columns column..column + columns - 1 of rows
// row..row + rows - 1 take source row (page row - row) from source column
// first_source_column on; no columns, nothing lands.
struct Placement {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t first_source_column = 0;
};

// The page the placement gives when source pixel (r, c) has the value
// value(r, c).
template <class Value> PixelValues placed(const Placement& placement, Value value) {
    PixelValues page;
    for (std::int32_t r = 0; r < placement.rows; ++r) {
        for (std::int32_t c = 0; c < placement.columns; ++c) {
            // Page column column + c of page row row + r takes source column first_source_column +
            // c of source row r.
            page[{placement.column + c, placement.row + r}] =
                value(r, placement.first_source_column + c);
        }
    }
    return page;
}

// The same formula as index_rows, expressed as a page value.
std::uint32_t index_value(std::int32_t row, std::int32_t column) {
    return static_cast<std::uint32_t>(row * 16 + column + 1);
}

// Two corners, the row length passed to the action, the row length the source is built with, and
// where the rectangle should land.
struct RectangleCase {
    const char* name;
    HT_DCI_Point first;
    HT_DCI_Point second;
    int row_bytes;
    int source_row_bytes;
    Placement placement;
};

// On the 300 dpi window of 39 x 16.
TEST_F(DrawingTest, Index8RectangleInEitherCornerOrderClippedAndNeverReadPastItsRows) {
    const std::int32_t W = 39;
    const std::int32_t H = 16;
    // The corners span four columns, so with a row length of 8 only the first four bytes of each
    // row are used. OverBottomRight spans W - 1..W + 2 by y 1..-2 and keeps the 2 x 2 inside the
    // window. ShortRows passes 2 bytes per row, so two of its four columns land. A corner left of
    // the window, a top row above it, a first corner right of it, or a negative row length lands
    // nothing.
    const RectangleCase cases[] = {
        {"TopLeft", {0, H, 0}, {3, H - 1, 0}, 8, 8, {0, 0, 4, 2}},
        {"CornersSwapped", {3, H - 1, 0}, {0, H, 0}, 8, 8, {0, 0, 4, 2}},
        {"OverBottomRight", {W - 1, 1, 0}, {W + 2, -2, 0}, 4, 4, {W - 1, H - 1, 2, 2}},
        {"ShortRows", {5, 5, 0}, {8, 4, 0}, 2, 2, {5, H - 5, 2, 2}},
        {"TopLeftOffPage", {2, H, 0}, {-1, H - 1, 0}, 4, 4, {}},
        {"TopRowAbovePage", {2, H - 1, 0}, {5, H + 1, 0}, 4, 4, {}},
        {"FirstCornerOffWindow", {W + 1, H, 0}, {W - 2, H - 1, 0}, 4, 4, {}},
        {"NegativeRowLength", {0, H, 0}, {3, H - 1, 0}, -8, 8, {}},
    };
    for (const RectangleCase& c : cases) {
        const DrawingPage page;
        // The source is built at the case's own row length, which differs from the length passed
        // only in NegativeRowLength.
        const std::vector<std::uint8_t> rows = index_rows(4, c.source_row_bytes);
        page.actions().call<ht_action::draw_index8_image>(page.rendition(), c.first, c.second,
                                                          c.row_bytes, rows.data());
        EXPECT_EQ(page.contents(), placed(c.placement, index_value)) << c.name;
    }
}

// 32-bit source pixels 0xFF, red = row * 16 + column + 1, green 0x20, blue
// 0x30: the page holds red, green, blue, alpha in memory order.
std::vector<std::uint8_t> rgb_rows(int rows, int row_bytes) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(rows * row_bytes));
    for (int r = 0; r < rows; ++r) {
        // Only whole 4-byte pixels are written, so any padding at the end of a row stays 0.
        for (int c = 0; c + 4 <= row_bytes; c += 4) {
            std::uint8_t* pixel = &data[static_cast<std::size_t>(r * row_bytes + c)];
            // Memory holds blue, green, red, alpha, while the page holds red first, so red and
            // blue swap on the way to the page.
            pixel[0] = 0x30;
            pixel[1] = 0x20;
            pixel[2] = static_cast<std::uint8_t>(r * 16 + c / 4 + 1);
            pixel[3] = 0xFF;
        }
    }
    return data;
}

TEST_F(DrawingTest, Rgb32RectangleTakesItsWidthFromTheCornersAndItsStrideFromTheRowLength) {
    const std::int32_t H = 16;
    // The corners (2, 5) and (4, 4) span three columns and two rows. A row length of 0 lands as
    // the packed 12 would, 16 skips 4 padding bytes per row, and 8 leaves only two columns.
    // OverBottomLeft spans x -2..1 and lands on page columns 0..1 from source columns 2..3. A
    // first corner left of the window lands nothing.
    const RectangleCase cases[] = {
        {"Packed", {2, 5, 0}, {4, 4, 0}, 12, 12, {2, H - 5, 3, 2}},
        {"NoRowLength", {2, 5, 0}, {4, 4, 0}, 0, 12, {2, H - 5, 3, 2}},
        {"PaddedRows", {2, 5, 0}, {4, 4, 0}, 16, 16, {2, H - 5, 3, 2}},
        {"ShortRows", {2, 5, 0}, {4, 4, 0}, 8, 8, {2, H - 5, 2, 2}},
        {"OverBottomLeft", {1, 1, 0}, {-2, -2, 0}, 16, 16, {0, H - 1, 2, 2, 2}},
        {"FirstCornerOffWindow", {-1, 5, 0}, {4, 4, 0}, 12, 12, {}},
    };
    // The page value for source (row, column): red, green, blue, alpha in memory order.
    const auto rgb_value = [](std::int32_t row, std::int32_t column) {
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(index_value(row, column)), 0x20,
                                       0x30, 0xFF};
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    };
    for (const auto& c : cases) {
        const DrawingPage page(1);
        const std::vector<std::uint8_t> rows = rgb_rows(4, c.source_row_bytes);
        page.actions().call<ht_action::draw_rgb32_image>(page.rendition(), c.first, c.second,
                                                         c.row_bytes, rows.data());
        EXPECT_EQ(page.contents(), placed(c.placement, rgb_value)) << c.name;
    }
}

TEST_F(DrawingTest, Rgb32RectangleExchangesBlackAndWhite) {
    const DrawingPage page(1);
    // Black and white are exchanged with alpha kept: 0xFF000000 turns white and 0xFFFFFFFF turns
    // black. The fully transparent 0x00FFFFFF ends as four zero bytes, and 0xFF102030 is only
    // reordered.
    const std::uint32_t pixels[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF102030u, 0x00FFFFFFu};
    // One row of four pixels, 16 bytes long, at device y 3.
    page.actions().call<ht_action::draw_rgb32_image>(page.rendition(), HT_DCI_Point{0, 3, 0},
                                                     HT_DCI_Point{3, 3, 0}, 16,
                                                     reinterpret_cast<const std::uint8_t*>(pixels));
    const std::int32_t row = page.H - 3;
    EXPECT_EQ(page.bytes(0, row), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(page.bytes(1, row), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(page.bytes(2, row), (std::array<std::uint8_t, 4>{16, 32, 48, 255}));
    EXPECT_EQ(page.bytes(3, row), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

// A white background gives the device the bitonal format 3.
TEST_F(DrawingTest, BitonalRectangleRowsLandAtAnyColumnAndAreClipped) {
    const std::int32_t W = 39;
    const std::int32_t H = 16;
    // Bits are read from the high bit down, one per column; row 0 is 0b10110011 0b01000000 and row
    // 1 is 0b11111111 0b11000000.
    const std::uint8_t rows[] = {0b10110011, 0b01000000, 0b11111111, 0b11000000};
    // Inside spans columns 3..12, so row 0's set bits 0, 2, 3, 6, 7 and 9 mark columns 3, 5, 6, 9,
    // 10 and 12, and row 1 marks all ten. OverLeft spans -7..2 on one row, and only bits 7 and 9
    // fall on columns 0 and 2. ShortRows passes 1 byte per row, giving eight columns 3..10, and
    // its row 1 is read from byte 1, 0b01000000, which marks column 4.
    const struct {
        const char* name;
        HT_DCI_Point first;
        HT_DCI_Point second;
        int row_bytes;
        PixelSet expected;
    } cases[] = {
        {"Inside",
         {3, H, 0},
         {12, H - 1, 0},
         2,
         {{3, 0},
          {5, 0},
          {6, 0},
          {9, 0},
          {10, 0},
          {12, 0},
          {3, 1},
          {4, 1},
          {5, 1},
          {6, 1},
          {7, 1},
          {8, 1},
          {9, 1},
          {10, 1},
          {11, 1},
          {12, 1}}},
        {"OverBottomRight",
         {W - 3, 1, 0},
         {W + 6, -3, 0},
         2,
         {{W - 3, H - 1}, {W - 1, H - 1}, {W, H - 1}, {W - 3, H}, {W - 2, H}, {W - 1, H}, {W, H}}},
        {"OverLeft", {2, H, 0}, {-7, H, 0}, 2, {{0, 0}, {2, 0}}},
        {"ShortRows",
         {3, H, 0},
         {12, H - 1, 0},
         1,
         {{3, 0}, {5, 0}, {6, 0}, {9, 0}, {10, 0}, {4, 1}}},
        {"FirstCornerOffWindow", {W + 1, H, 0}, {W - 6, H - 1, 0}, 2, {}},
        // The rows would lie before the first one.
        {"NegativeRowLength", {3, H, 0}, {12, H - 1, 0}, -2, {}},
    };
    for (const auto& c : cases) {
        const DrawingPage page(2, 300, 0x00FFFFFF);
        // On the heap, so that a read outside the rows is caught.
        const std::vector<std::uint8_t> source(std::begin(rows), std::end(rows));
        page.actions().call<ht_action::draw_bitonal_image>(page.rendition(), c.first, c.second,
                                                           c.row_bytes, source.data(), 3);
        EXPECT_EQ(page.marked(), c.expected) << c.name;
    }
    // Rows already in the device's format 3 are drawn directly, without any host routine.
    EXPECT_TRUE(standard_drawing::calls().empty());
}

// Rows of another bitonal format go to the host unchanged, even with their
// corners outside the window; the host brings them into the device's format
// and hands them back once.
TEST_F(DrawingTest, BitonalRowsOfAnotherFormatGoToTheHost) {
    const DrawingPage page(2, 300, 0x00FFFFFF);
    const std::uint8_t rows[] = {0b10100000};
    // Corners lying wholly off the window still reach the host unchanged.
    page.actions().call<ht_action::draw_bitonal_image>(page.rendition(), HT_DCI_Point{-5, -5, 0},
                                                       HT_DCI_Point{-2, -5, 0}, 1, rows, 1);
    page.actions().call<ht_action::draw_bitonal_image>(page.rendition(), HT_DCI_Point{0, 0, 0},
                                                       HT_DCI_Point{3, 0, 0}, 1, rows, 1);
    const std::vector<standard_drawing::Call>& calls = standard_drawing::calls();
    // Only two calls are recorded; the host's hand-back into the device's rectangle action does
    // not add a third.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].routine, Routine::bitonal_image);
    EXPECT_EQ(calls[0].points, (std::vector<HT_DCI_Point>{{-5, -5, 0}, {-2, -5, 0}}));
    EXPECT_EQ(calls[0].rows, rows);
    EXPECT_EQ(calls[0].row_bytes, 1);
    EXPECT_EQ(calls[0].bitonal_format, 1);
    // The row 0b10100000 over columns 0..3 sets columns 0 and 2; the host inverts it, so columns 1
    // and 3 of device row 0 (page row H) are marked.
    EXPECT_EQ(page.marked(), (PixelSet{{1, page.H}, {3, page.H}})) << "inverted by the host";
}

TEST_F(DrawingTest, ClearResetsEveryColourSystemsPageAndRefusesOthers) {
    // Colour systems 0, 1 and 2 each clear a page filled with 1 and report success.
    for (int color_system = 0; color_system <= 2; ++color_system) {
        const DrawingPage page(color_system, 300, 0x00FFFFFF);
        page.fill(1);
        EXPECT_FALSE(page.marked().empty());
        EXPECT_TRUE(page.actions().call<ht_action::clear_drawing_buffer>());
        EXPECT_TRUE(page.marked().empty()) << color_system;
    }
    const DrawingPage page;
    page.fill(1);
    // The colour system is switched to 3 after the page image was made, so the clear raises error
    // 102 instead.
    page.access().color_system() = 3;
    expect_device_error<HT_Severe_Error>(
        [&] { page.actions().call<ht_action::clear_drawing_buffer>(); }, 102,
        u"raster_plotter_clear_drawing_buffer", resource_text(device_text::unknown_color_system),
        kRasterDrawRevision);
    // The failing clear left all (W + 1) x (H + 1) pixels at 1.
    EXPECT_EQ(page.of_value(1).size(), static_cast<std::size_t>((page.W + 1) * (page.H + 1)));
}

// A rectangle action left registered from another colour system writes
// nothing into a page of another depth.
TEST_F(DrawingTest, RectanglesForAnotherDepthChangeNothing) {
    const std::vector<std::uint8_t> rows = index_rows(4, 16);
    const HT_DCI_Point first{0, 3, 0};
    const HT_DCI_Point second{3, 0, 0};
    {
        const DrawingPage page(1);
        // The routines are called directly rather than through the action table. Here an 8-bit and
        // a bitonal routine meet a 32-bit page, and below a 32-bit routine meets an 8-bit page;
        // none of them writes a pixel or calls the host.
        raster_plotter_draw_index8_image(page.device(), page.rendition(), first, second, 16,
                                         rows.data());
        raster_plotter_draw_bitonal_image(page.device(), page.rendition(), first, second, 16,
                                          rows.data(), 0);
        EXPECT_TRUE(page.marked().empty());
    }
    {
        const DrawingPage page(0);
        raster_plotter_draw_rgb32_image(page.device(), page.rendition(), first, second, 16,
                                        rows.data());
        EXPECT_TRUE(page.marked().empty());
    }
    EXPECT_TRUE(standard_drawing::calls().empty());
}

TEST_F(DrawingTest, SharedImagesGoToTheHostAtTheirPointOrToTheStripDrawerAtTheirLowerLeft) {
    const DrawingPage page(1);
    const HT_Shared_Image host_image(5, 99);
    // A host image goes to the host's image routine at the point, with each coordinate truncated
    // toward zero: 10.9 and 20.9 give (10, 20), -3.7 gives -3, and 1e20 saturates to INT32_MAX.
    page.actions().call<ht_action::draw_dc_image>(page.rendition(), 10.9f, 20.9f, 0.5f,
                                                  &host_image);
    page.actions().call<ht_action::draw_dc_image>(page.rendition(), -3.7f, 1e20f, NAN, &host_image);
    ASSERT_EQ(standard_drawing::calls().size(), 2u);
    EXPECT_EQ(standard_drawing::calls()[0].routine, Routine::image);
    EXPECT_EQ(standard_drawing::calls()[0].points, (std::vector<HT_DCI_Point>{{10, 20, 0}}));
    EXPECT_EQ(standard_drawing::calls()[0].image, &host_image);
    EXPECT_EQ(standard_drawing::calls()[1].points, (std::vector<HT_DCI_Point>{{-3, INT32_MAX, 0}}));

    // One column of five rows, red 1 (top) to 5 (bottom).
    HT_Image_Source source(
        1, 5,
        std::vector<std::uint32_t>{0xFF010000, 0xFF020000, 0xFF030000, 0xFF040000, 0xFF050000});
    // An image in the image-source format is drawn by the device itself, so the host call count
    // stays at 2.
    const HT_Shared_Image source_image(5, HT_Shared_Image::image_source_format, &source.record());
    page.actions().call<ht_action::draw_dc_image>(page.rendition(), 10.9f, 10.9f, 0.5f,
                                                  &source_image);
    EXPECT_EQ(standard_drawing::calls().size(), 2u);
    PixelValues expected;
    for (std::uint8_t red = 1; red <= 5; ++red) {
        const std::uint8_t bytes[4] = {red, 0, 0, 255};
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, 4);
        // Source row red - 1 lands on page row H - 10 + red - 1, so red 1 is at H - 10 (device y
        // 10) and red 5 is at H - 6.
        expected[{10, page.H - 10 + red - 1}] = value;
    }
    EXPECT_EQ(page.contents(), expected);
}

// The host's standard image routine hands an image of its own pixels to the
// rectangle action of the pixel form, its top-left pixel at the point.
TEST_F(DrawingTest, TheHostDrawsItsOwnImagesThroughTheRectangleActions) {
    const DrawingPage page;
    const std::vector<std::uint8_t> rows = index_rows(2, 3);
    // Two rows of three index-8 bytes.
    const HT_Shared_Image image(2, HT_Shared_Image::index8_pixels, 3, 3, rows.data());
    page.actions().call<ht_action::draw_dci_image>(page.rendition(), HT_DCI_Point{5, 10, 0},
                                                   &image);
    const std::int32_t H = page.H;
    // The top-left pixel lands at device (5, 10), which is page row H - 10, and the second row
    // goes to H - 9.
    EXPECT_EQ(page.contents(), placed({5, H - 10, 3, 2}, index_value));
}

// After a cancel released the page image, later actions draw nothing even
// when the job status no longer reports the cancel.
TEST_F(DrawingTest, ActionsAfterACancelReleasedThePageDrawNothing) {
    // Each colour system is tried at 300 dpi and at 1200 dpi, which goes through the other dot
    // routine.
    for (int color_system = 0; color_system <= 2; ++color_system) {
        for (const float dpi : {300.0f, 1200.0f}) {
            const DrawingPage page(color_system, dpi);
            // The job status is set to report a cancel; the dot that follows releases the page
            // image, as has_page confirms.
            page.job_status().cancel_at_query(1);
            page.dot(1, 1);
            EXPECT_FALSE(page.has_page());
            // Every later action, including the clear and a source image, must draw nothing, ask
            // the source for no pixels and call no host routine.
            page.dot(1, 1);
            const HT_DCI_Point strip[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
            page.actions().call<ht_action::draw_dci_polytriangle>(page.rendition(), 3, strip);
            const std::vector<std::uint8_t> rows = index_rows(2, 16);
            raster_plotter_draw_index8_image(page.device(), page.rendition(), strip[2], strip[1],
                                             16, rows.data());
            raster_plotter_draw_rgb32_image(page.device(), page.rendition(), strip[2], strip[1], 16,
                                            rows.data());
            raster_plotter_draw_bitonal_image(page.device(), page.rendition(), strip[2], strip[1],
                                              16, rows.data(), 7);
            page.actions().call<ht_action::clear_drawing_buffer>();
            HT_Image_Source source(
                2, 2, std::vector<std::uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
            page.drawing().source_image({0, 5, 0}, source);
            EXPECT_TRUE(source.requests().empty());
            EXPECT_TRUE(standard_drawing::calls().empty());
            EXPECT_FALSE(page.has_page());
        }
    }
}

} // namespace
