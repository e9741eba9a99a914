/*
 * Drives the device from the host simulator's PlotDrawing, which turns polygons, lines, dots and
 * images into calls on the device's actions, and compares the resulting page with sets of device
 * pixels. Expected shapes are written in device coordinates with covered_by and turned into page
 * coordinates by on_page, which flips y against the window's last row H.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host/ht_contour_set.h"
#include "tests/device/drawing_fixture.h"

namespace {

// The page pixels of device pixels (x, y).
PixelSet on_page(const DrawingPage& page, const PixelSet& device_pixels) {
    PixelSet result;
    for (const auto& [x, y] : device_pixels) {
        // Device y grows up and page rows grow down, so device (3, 0) is page (3, H).
        result.insert({x, page.H - y});
    }
    return result;
}

// Device pixels whose centre lies in the union of rectangles [x0, x1] x
// [y0, y1] of pixel corners.
PixelSet covered_by(const std::vector<std::array<int, 4>>& rectangles) {
    PixelSet result;
    for (const auto& [x0, x1, y0, y1] : rectangles) {
        // The half-open loops take pixel x when its centre x + 0.5 lies in [x0, x1]; for example,
        // {10, 20, 2, 12} gives 10 x 10 = 100 pixels.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                result.insert({x, y});
            }
        }
    }
    return result;
}

// Filled polygons drawn by the host simulator reach the page as triangles
// through the polytriangle action, the host fill and the dot action.
TEST_F(DrawingTest, FilledPolygonsThroughTheSimulator) {
    const std::vector<HT_DCI_Point> square = {{10, 2, 0}, {20, 2, 0}, {20, 12, 0}, {10, 12, 0}};
    const std::vector<HT_DCI_Point> l_shape = {{2, 1, 0},  {30, 1, 0},  {30, 6, 0},
                                               {12, 6, 0}, {12, 14, 0}, {2, 14, 0}};
    // The same outline in reverse order, which must fill exactly the same pixels.
    const std::vector<HT_DCI_Point> l_backwards(l_shape.rbegin(), l_shape.rend());
    const struct {
        const std::vector<HT_DCI_Point>* polygon;
        PixelSet expected;
    } cases[] = {
        {&square, covered_by({{10, 20, 2, 12}})},
        {&l_shape, covered_by({{2, 30, 1, 6}, {2, 12, 6, 14}})},
        {&l_backwards, covered_by({{2, 30, 1, 6}, {2, 12, 6, 14}})},
    };
    for (const auto& c : cases) {
        const DrawingPage page;
        const hostsim::PlotDrawing drawing = page.drawing();
        drawing.set_color(0xFFFF0000u, 181);
        ASSERT_TRUE(drawing.polygon(*c.polygon));
        // Equal counts of non-zero pixels and of value-181 pixels mean no pixel of any other value
        // was written.
        EXPECT_EQ(page.contents().size(), c.expected.size());
        EXPECT_EQ(page.of_value(181), on_page(page, c.expected));
    }
}

// Under a clip contour the whole strip goes to the host's standard routine,
// and the dots keep to the contour.
TEST_F(DrawingTest, ClippedPolygonKeepsToTheContour) {
    // Colour system 1 has the default black background, so the black set below is stored as white
    // and counts as marked.
    const DrawingPage page(1);
    const hostsim::PlotDrawing drawing = page.drawing();
    const HT_Smart_Pointer<HT_Contour_Set_Data> contour(host_new<HT_Contour_Set_Data>());
    contour->add_contour({{4.5f, 0.5f}, {8.5f, 0.5f}, {8.5f, 20.5f}, {4.5f, 20.5f}});
    drawing.rendition().set_clip_contour(contour);
    drawing.set_color(0xFF000000u, 0);
    const std::vector<HT_DCI_Point> l_shape = {{2, 1, 0},  {30, 1, 0},  {30, 6, 0},
                                               {12, 6, 0}, {12, 14, 0}, {2, 14, 0}};
    ASSERT_TRUE(drawing.polygon(l_shape));
    // The L covers x 2..29 by y 1..13; the contour's x range of 4.5..8.5 keeps columns 5..8, and
    // its height keeps all of the L's rows 1..13.
    EXPECT_EQ(page.marked(), on_page(page, covered_by({{5, 9, 1, 14}})));
    drawing.rendition().set_clip_contour({});
}

TEST_F(DrawingTest, LinesAreRasterisedIntoDots) {
    // A one-pixel line sets one pixel per step along its longer axis, the same in either
    // direction. The line from x -5 to 45 is clipped to columns 0..39. Width 3 adds a row on each
    // side, so (5, 5)-(15, 5) covers rows 4..6. Width 2 on the vertical (5, 2)-(5, 12) adds column
    // 4, the lower side. A width-3 point is the 3 x 3 square 6..8.
    const struct {
        HT_DCI_Point from;
        HT_DCI_Point to;
        int width;
        PixelSet expected;
    } cases[] = {
        {{0, 0, 0},
         {10, 5, 0},
         1,
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 5}, {10, 5}}},
        {{10, 5, 0},
         {0, 0, 0},
         1,
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 5}, {10, 5}}},
        {{3, 0, 0}, {4, 4, 0}, 1, {{3, 0}, {3, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {{7, 7, 0}, {7, 7, 0}, 1, {{7, 7}}},
        {{-5, 3, 0}, {45, 3, 0}, 1, covered_by({{0, 40, 3, 4}})},
        {{5, 5, 0}, {15, 5, 0}, 3, covered_by({{5, 16, 4, 7}})},
        {{5, 2, 0}, {5, 12, 0}, 2, covered_by({{4, 6, 2, 13}})},
        {{7, 7, 0}, {7, 7, 0}, 3, covered_by({{6, 9, 6, 9}})},
    };
    for (const auto& c : cases) {
        const DrawingPage page;
        const hostsim::PlotDrawing drawing = page.drawing();
        drawing.set_color(0xFFFFFFFFu, 3);
        ASSERT_TRUE(drawing.line(c.from, c.to, c.width));
        EXPECT_EQ(page.marked(), on_page(page, c.expected))
            << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y << " " << c.width;
    }
}

// A small plot of every kind of primitive on a 32-bit page: what lands where.
TEST_F(DrawingTest, EveryPrimitiveThroughTheSimulator) {
    const DrawingPage page(1);
    const hostsim::PlotDrawing drawing = page.drawing();
    // Blue with index 0 is the rendition colour, which the dot overrides with the red it passes.
    drawing.set_color(0xFF0000FFu, 0);
    const std::uint32_t red = 0xFFFF0000u;
    // The red dot lands as bytes 255, 0, 0, 255 at column 1 of page row H - 1.
    EXPECT_TRUE(drawing.dot({1, 1, 0}, &red));
    const std::uint32_t green[] = {0xFF00FF00u, 0xFF00FF00u};
    // Two green pixels, 8 bytes per row, land on columns 3..4.
    EXPECT_TRUE(
        drawing.rgb32_image({3, 1, 0}, {4, 1, 0}, 8, reinterpret_cast<const std::uint8_t*>(green)));
    HT_Image_Source source(2, 1, std::vector<std::uint32_t>{0xFF101010u, 0xFF202020u});
    // A 2 x 1 source lands on columns 6..7, and column 7 holds its second pixel, 0x202020.
    EXPECT_TRUE(drawing.source_image({6, 1, 0}, source));
    EXPECT_FALSE(drawing.index8_image({0, 0, 0}, {1, 1, 0}, 2, nullptr))
        << "a 32-bit device has no index action";
    const std::int32_t row = page.H - 1;
    EXPECT_EQ(page.bytes(1, row), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(page.bytes(4, row), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(page.bytes(7, row), (std::array<std::uint8_t, 4>{32, 32, 32, 255}));
    // Five pixels: the dot, two rectangle pixels and two source pixels.
    EXPECT_EQ(page.marked().size(), 5u);
    EXPECT_TRUE(drawing.clear());
    EXPECT_TRUE(page.marked().empty());
}

} // namespace
