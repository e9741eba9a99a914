/*
 * Checks the routine that reports which pixels a polygon covers, and the standard drawing routines
 * that paint through a device's actions. The coverage helper sums, per pixel, how often each
 * polygon in a list reports it within the given bounds, so a count of 2 means a pixel was covered
 * twice. once_each builds the expected map for a rectangle covered once. The coverage tests pin
 * the rule for pixel centres on edges, even-odd filling, clipping to bounds, and rejection of
 * degenerate or non-finite input. The last test sends triangles, polygons, images and bitonal rows
 * through a PaintedDevice and checks what its actions log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/host/ht_plotter_device_data.h"
#include "platform/host/ht_shared_image.h"
#include "platform/host/polygon_coverage.h"
#include "platform/host/standard_drawing.h"

namespace {

using Pixel = std::pair<int, int>;

// Counts every reported pixel instead of collecting a set, so an overlap between polygons shows as
// a count above 1. Bounds are x minimum, x maximum, y minimum and y maximum, all inclusive; the
// default of -100 to 100 holds every polygon passed here without its own bounds.
std::map<Pixel, int> coverage(const std::vector<std::vector<HT_Coverage_Point>>& polygons,
                              const HT_Pixel_Bounds& bounds = {-100, 100, -100, 100}) {
    std::map<Pixel, int> counts;
    for (const auto& polygon : polygons) {
        for_each_covered_pixel(polygon, bounds, [&](std::int32_t x, std::int32_t y) {
            ++counts[{x, y}];
        });
    }
    return counts;
}

// Expected map for a filled rectangle: every pixel from x0 to x1 and from y0 to y1, both
// inclusive, counted once; a range whose end is below its start adds nothing.
std::map<Pixel, int> once_each(int x0, int x1, int y0, int y1) {
    std::map<Pixel, int> counts;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            counts[{x, y}] = 1;
        }
    }
    return counts;
}

// Pixel centres on an edge belong to the left and the upper edge only, so
// that shapes sharing edges cover every pixel once.
TEST(PolygonCoverageTest, CentresOnEdgesGoToLeftAndUpperEdges) {
    // Pixel centres sit at 0.5, 1.5, 2.5 and so on, so this square from 0 to 4 has no centre on an
    // edge and covers pixels 0 to 3 each way.
    EXPECT_EQ(coverage({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}), once_each(0, 3, 0, 3));
    // Every edge here runs through centres: the left edge at x 0.5 keeps column 0, the right edge
    // at 3.5 drops column 3, the edge at y 3.5 keeps row 3 and the one at y 0.5 drops row 0.
    EXPECT_EQ(coverage({{{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}}}), once_each(0, 2, 1, 3));
    // The square's two triangles, their shared diagonal through pixel centres.
    EXPECT_EQ(
        coverage({{{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}}, {{0.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}}}),
        once_each(0, 2, 1, 3));
    // A fan of triangles around a centre, in both orientations.
    const HT_Coverage_Point ring[] = {{0.5, 0.5}, {6.5, 0.5}, {6.5, 6.5}, {0.5, 6.5}};
    // Each triangle of the fan is added in both vertex orders, so a correct tie rule counts every
    // pixel exactly twice; a gap or an overlap along a shared spoke would show as 0, 1 or 3.
    const HT_Coverage_Point middle{3.5, 3.5};
    std::vector<std::vector<HT_Coverage_Point>> fan;
    for (int i = 0; i < 4; ++i) {
        fan.push_back({middle, ring[i], ring[(i + 1) % 4]});
        fan.push_back({ring[(i + 1) % 4], ring[i], middle});
    }
    // The ring from 0.5 to 6.5 follows the same edge rule as the smaller square: columns 0 to 5
    // and rows 1 to 6.
    std::map<Pixel, int> twice = once_each(0, 5, 1, 6);
    for (auto& [pixel, count] : twice) {
        count = 2;
    }
    EXPECT_EQ(coverage(fan), twice);
}

TEST(PolygonCoverageTest, EvenOddWithinTheBounds) {
    // A square with a square hole, as one polygon going round twice.
    const std::vector<HT_Coverage_Point> framed = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0},
                                                   {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};
    // The outer square from 0 to 6 covers pixels 0 to 5; the inner square from 2 to 4 is crossed a
    // second time under even-odd, so pixels 2 and 3 each way drop out.
    std::map<Pixel, int> expected = once_each(0, 5, 0, 5);
    for (int y = 2; y <= 3; ++y) {
        for (int x = 2; x <= 3; ++x) {
            expected.erase({x, y});
        }
    }
    EXPECT_EQ(coverage({framed}), expected);
    // A triangle reaching 1e12 each way must still yield exactly the 3 by 2 pixels of the bounds.
    EXPECT_EQ(coverage({{{-1e12, -1e12}, {1e12, -1e12}, {0, 1e12}}}, {0, 2, 0, 1}),
              once_each(0, 2, 0, 1));
    // Two points enclose no area, so nothing is covered.
    EXPECT_TRUE(coverage({{{0, 0}, {4, 0}}}).empty());
    // An x maximum of -1 below the x minimum of 0 makes the bounds empty, though the triangle lies
    // in rows 0 to 4.
    EXPECT_TRUE(coverage({{{0, 0}, {4, 0}, {0, 4}}}, {0, -1, 0, 4}).empty());
    // One NaN vertex empties the whole polygon, not only the edges that touch it.
    EXPECT_TRUE(coverage({{{0, 0}, {4, 0}, {0, NAN}}}).empty());
}

// A polygon taller than the largest double covers nothing: some of its
// edges' crossings would be infinity over infinity.
TEST(PolygonCoverageTest, PolygonsTallerThanTheLargestDoubleCoverNothing) {
    EXPECT_TRUE(coverage({{{-1e308, -1e308}, {1e308, -1e308}, {0, 1e308}}}).empty());
    // The same height of 2e308, reached by edges that run the other way round.
    EXPECT_TRUE(coverage({{{-1e308, 1e308}, {1e308, -1e308}, {0, -1e308}}}).empty());
}

// A device whose window is 9 x 9 and whose actions log what reaches them.
class PaintedDevice : public HT_Plotter_Device_Data {
  public:
    // Gives the device a 9 by 9 window and the bitonal format it takes as its own, then installs
    // the three static functions below as its drawing actions.
    explicit PaintedDevice(int bitonal_format) {
        m_current_renderer_options.set_window_size(9, 9);
        m_current_renderer_options.set_bitonal_format(bitonal_format);
        m_actions.set<ht_action::draw_dci_dot>(this, dot);
        m_actions.set<ht_action::draw_index8_image>(this, index8);
        m_actions.set<ht_action::draw_bitonal_image>(this, bitonal);
    }
    // The remaining overrides do nothing; only the actions are watched.
    int establish_configuration() override { return 0; }
    void begin_picture(HT_Document_Info*) override {}
    void end_picture() override {}
    void update(const HT_Int_Rectangle&) override {}
    void set_plotter_definition(HT_Plotter_Definition*) override {}
    void set_error_handler(HT_Smart_Pointer<HT_Error_Handler>) override {}
    HT_Plotter_Definition* get_plotter_definition() override { return nullptr; }

    // A set, so this shows which pixels were painted and not how often.
    std::set<Pixel> dots;
    // The two corner points of each draw_index8_image call, in call order.
    std::vector<std::vector<HT_DCI_Point>> rectangles;
    // The rows last received in the device's own format.
    std::vector<std::uint8_t> bitonal_rows;
    // Every format the bitonal action received, in order, including those handed back to the host.
    std::vector<int> bitonal_formats;

  private:
    static void dot(HT_Plotter_Device_Data* owner, HT_Rendition_Ref, const HT_DCI_Point& point,
                    const std::uint32_t*) {
        // The cast holds because these functions are installed only by PaintedDevice's constructor
        // with this as the owner.
        static_cast<PaintedDevice*>(owner)->dots.insert({point.x, point.y});
    }
    static void index8(HT_Plotter_Device_Data* owner, HT_Rendition_Ref, const HT_DCI_Point& first,
                       const HT_DCI_Point& second, int, const std::uint8_t*) {
        static_cast<PaintedDevice*>(owner)->rectangles.push_back({first, second});
    }
    // Hands rows of another format back to the host, as the raster device does.
    static void bitonal(HT_Plotter_Device_Data* owner, HT_Rendition_Ref rendition,
                        const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                        const std::uint8_t* rows, int format) {
        auto& device = *static_cast<PaintedDevice*>(owner);
        device.bitonal_formats.push_back(format);
        // A foreign format goes to the host's standard routine, which calls this action again with
        // the device's own format, so one call logs two formats.
        if (format != device.current_renderer_options().bitonal_format()) {
            HD_Standard_Draw_DCI_Bitonal_Image(owner, rendition, first, second, row_bytes, rows,
                                               format);
            return;
        }
        // Keeps two rows of row_bytes each, the height of the rows this test draws; with row_bytes
        // 1 that is 2 bytes.
        device.bitonal_rows.assign(rows, rows + row_bytes * 2);
    }
};

TEST(StandardDrawingTest, TheHostPaintsThroughTheDevicesActionsOnly) {
    // Called at the start and again at the end, so this test neither sees nor leaves
    // standard_drawing state from other tests.
    standard_drawing::clear();
    const HT_Smart_Pointer<HT_Rendition> rendition(host_new<HT_Rendition>());
    // Format 3 is the device's own, which decides whether bitonal rows are handed back to the
    // host.
    PaintedDevice device(3);
    const auto pixels_of = [](int x0, int x1, int y0, int y1) {
        std::set<Pixel> pixels;
        for (const auto& [pixel, count] : once_each(x0, x1, y0, y1)) {
            pixels.insert(pixel);
        }
        return pixels;
    };
    const HT_DCI_Point strip[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    // The four points form two triangles, (0,0),(4,0),(0,4) and (4,0),(0,4),(4,4), which together
    // fill the square 0 to 4, so the dots are pixels 0 to 3 each way.
    HD_Standard_Draw_DCI_Polytriangle(&device, rendition, 4, strip);
    EXPECT_EQ(device.dots, pixels_of(0, 3, 0, 3));
    device.dots.clear();
    const HT_DCI_Point huge[] = {{-100, -100, 0}, {100, -100, 0}, {0, 100, 0}};
    // The triangle spans -100 to 100 in both directions, so only the pixels of the device's window
    // are painted.
    HD_Fill_2DI_Polygon(&device, rendition, 3, huge, 1, 30, true, false);
    EXPECT_EQ(device.dots, pixels_of(0, 9, 0, 9)) << "within the window";

    const std::uint8_t indexes[6] = {1, 2, 3, 4, 5, 6};
    const HT_Shared_Image image(2, HT_Shared_Image::index8_pixels, 3, 3, indexes);
    // The index8 image is not broken into dots: the host hands it to the device's index8 action as
    // one rectangle.
    HD_Standard_Draw_DCI_Image(&device, rendition, {5, 7, 0}, &image);
    EXPECT_EQ(device.rectangles, (std::vector<std::vector<HT_DCI_Point>>{{{5, 7, 0}, {7, 6, 0}}}));

    const std::uint8_t rows[2] = {0b10100000, 0b11110000};
    device.actions().call<ht_action::draw_bitonal_image>(rendition, HT_DCI_Point{0, 1, 0},
                                                         HT_DCI_Point{3, 0, 0}, 1, rows, 1);
    // Format 1 differs from the device's 3, so the action passes the rows to the host, which calls
    // back with 3; the rows arrive with every bit inverted, 0b10100000 becoming 0b01011111.
    EXPECT_EQ(device.bitonal_formats, (std::vector<int>{1, 3}));
    EXPECT_EQ(device.bitonal_rows, (std::vector<std::uint8_t>{0b01011111, 0b00001111}));
    // Format 7 shares bit 1 with the device's format 3, and the host hands the rows on unchanged.
    device.actions().call<ht_action::draw_bitonal_image>(rendition, HT_DCI_Point{0, 1, 0},
                                                         HT_DCI_Point{3, 0, 0}, 1, rows, 7);
    EXPECT_EQ(device.bitonal_rows, (std::vector<std::uint8_t>{0b10100000, 0b11110000}))
        << "bit 1 alike: unchanged";
    standard_drawing::clear();
}

} // namespace
