/*
 * Checks the raster device's dot and polytriangle actions against the page image of a DrawingPage.
 * A parameterised suite places one dot per case and compares the marked page pixels with a
 * rectangle worked out from the window's last column W and last row H, whose values
 * WindowsOfTheGeometryCases pins down. Further tests cover a dot's colour in each colour system,
 * clipping by a contour, the error for an unknown colour system, and how triangle strips reach the
 * host's standard routines, as recorded by standard_drawing::calls(). Device y grows upward while
 * page row 0 is the top, so device point (x, y) lands on page row H - y.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "device/raster_actions.h"
#include "platform/host/ht_contour_set.h"
#include "tests/device/drawing_fixture.h"

namespace {

using standard_drawing::Routine;

// 0..1.27 mm wide by nothing high: at 300 dpi a window of 24 x 1, so only
// two page rows.
constexpr HT_Printable_Area kFlat{0, 1.27f, 0, 0};
// Narrower than a 4 x 4 block at 1200 dpi: a window of 1 x 1.
constexpr HT_Printable_Area kTiny{0, -0.17f, 0, 0};

// One dot placement: the page resolution and printable area, the device point, and a function of
// the window's last column W and last row H that gives the pixels expected to be non-zero.
struct DotCase {
    const char* name;
    float dpi;
    HT_Printable_Area area;
    HT_DCI_Point point;
    std::function<PixelSet(std::int32_t W, std::int32_t H)> expected;
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const DotCase& c, std::ostream* out) {
    *out << c.name;
}

class DotGeometryTest : public DrawingTest, public testing::WithParamInterface<DotCase> {};

// The pixels one dot sets, by resolution band; blocks are pulled inside at
// the upper edges and clipped at the lower ones.
TEST_P(DotGeometryTest, SetsThePixelsOfItsBand) {
    const DotCase& c = GetParam();
    const DrawingPage page(0, c.dpi, std::nullopt, c.area);
    // In colour system 0 the dot's value is the low byte of the passed colour, as the 0x12345678
    // case of DotColourPerColourSystem shows, so this colour writes 7.
    const std::uint32_t color = 0xFF123407;
    page.actions().call<ht_action::draw_dci_dot>(page.rendition(), c.point, &color);
    EXPECT_EQ(page.marked(), c.expected(page.W, page.H));
    // Marked and value-7 sets being equal means every pixel the dot touched holds the one value
    // and no other non-zero value appeared.
    EXPECT_EQ(page.of_value(7), page.marked());
}

// Traced from the cases: at 600 dpi a dot covers device x..x+1 by y..y+1, so Inside600 at (10, 20)
// marks page rows H - 21..H - 20, and Top600 at y 31 = H would reach page row -1 and is moved down
// to rows 0..1. At 1200 dpi Inside1200 at (10, 20) covers device 9..12 by 19..22, while
// FarCorner1200 at (129, 61), on a 129 x 61 window, is moved back to columns W - 3..W and rows
// 0..3. kFlat leaves two page rows, and kTiny a 2 x 2 page.
INSTANTIATE_TEST_SUITE_P(
    Cases, DotGeometryTest,
    testing::Values(
        DotCase{"Origin300",
                300,
                kSmallArea,
                {0, 0, 0},
                [](auto, auto H) {
                    // Device (0, 0) is the bottom-left page pixel (0, H).
                    return PixelSet{{0, H}};
                }},
        DotCase{"FarCorner300",
                300,
                kSmallArea,
                {39, 16, 0},
                [](auto W, auto) {
                    // The 300-dpi window is 39 x 16, so device (39, 16) is the top-right page
                    // pixel (W, 0).
                    return PixelSet{{W, 0}};
                }},
        DotCase{
            "LeftOfWindow300", 300, kSmallArea, {-1, 0, 0}, [](auto, auto) { return PixelSet{}; }},
        DotCase{
            "AboveWindow300", 300, kSmallArea, {0, 17, 0}, [](auto, auto) { return PixelSet{}; }},
        DotCase{
            "RightOfWindow300", 300, kSmallArea, {40, 3, 0}, [](auto, auto) { return PixelSet{}; }},
        DotCase{
            "BelowWindow300", 300, kSmallArea, {3, -1, 0}, [](auto, auto) { return PixelSet{}; }},
        DotCase{"Inside600",
                600,
                kSmallArea,
                {10, 20, 0},
                [](auto, auto H) { return pixels_of(10, 11, H - 21, H - 20); }},
        DotCase{"Top600",
                600,
                kSmallArea,
                {5, 31, 0},
                [](auto, auto) { return pixels_of(5, 6, 0, 1); }},
        DotCase{"RightEdge600",
                600,
                kSmallArea,
                {69, 5, 0},
                [](auto W, auto H) { return pixels_of(W - 1, W, H - 6, H - 5); }},
        DotCase{"LeftOfWindow600",
                600,
                kSmallArea,
                {-1, 5, 0},
                [](auto, auto H) { return pixels_of(0, 0, H - 6, H - 5); }},
        DotCase{"OneBelowWindow600",
                600,
                kSmallArea,
                {5, -1, 0},
                [](auto, auto H) { return pixels_of(5, 6, H, H); }},
        DotCase{"FarBelowWindow600",
                600,
                kSmallArea,
                {5, -4, 0},
                [](auto, auto) { return PixelSet{}; }},
        DotCase{"Inside1200",
                1200,
                kSmallArea,
                {10, 20, 0},
                [](auto, auto H) { return pixels_of(9, 12, H - 22, H - 19); }},
        DotCase{"Origin1200",
                1200,
                kSmallArea,
                {0, 0, 0},
                [](auto, auto H) { return pixels_of(0, 3, H - 3, H); }},
        DotCase{"FarCorner1200",
                1200,
                kSmallArea,
                {129, 61, 0},
                [](auto W, auto) { return pixels_of(W - 3, W, 0, 3); }},
        DotCase{"LeftOfWindow1200",
                1200,
                kSmallArea,
                {-1, 5, 0},
                [](auto, auto H) { return pixels_of(0, 2, H - 7, H - 4); }},
        DotCase{"FarLeftOfWindow1200",
                1200,
                kSmallArea,
                {-5, 5, 0},
                [](auto, auto) { return PixelSet{}; }},
        DotCase{"BelowWindow1200",
                1200,
                kSmallArea,
                {5, -1, 0},
                [](auto, auto H) { return pixels_of(4, 7, H - 3, H); }},
        DotCase{"LowWindow600",
                600,
                kFlat,
                {0, -1, 0},
                [](auto, auto H) { return pixels_of(0, 1, H, H); }},
        DotCase{"LowWindow1200",
                1200,
                kFlat,
                {0, 0, 0},
                [](auto, auto H) { return pixels_of(0, 3, 0, H); }},
        DotCase{"NarrowWindow1200",
                1200,
                kTiny,
                {0, 0, 0},
                [](auto W, auto H) { return pixels_of(0, W, 0, H); }}),
    [](const auto& info) { return std::string(info.param.name); });

// W and H are the last column and row, so a 300-dpi kSmallArea page has 40 x 17 pixels.
TEST_F(DrawingTest, WindowsOfTheGeometryCases) {
    const struct {
        float dpi;
        HT_Printable_Area area;
        std::int32_t W;
        std::int32_t H;
    } cases[] = {{300, kSmallArea, 39, 16}, {600, kSmallArea, 69, 31}, {1200, kSmallArea, 129, 61},
                 {600, kFlat, 39, 1},       {1200, kFlat, 69, 1},      {1200, kTiny, 1, 1}};
    for (const auto& c : cases) {
        const DrawingPage page(0, c.dpi, std::nullopt, c.area);
        EXPECT_EQ(page.W, c.W) << c.dpi;
        EXPECT_EQ(page.H, c.H) << c.dpi;
    }
}

// The value of one dot, in memory byte order, by colour system and
// background; the colour passed with the dot wins over the rendition's.
TEST_F(DrawingTest, DotColourPerColourSystem) {
    constexpr std::int32_t white_setting = 0x00FFFFFF;
    constexpr std::int32_t black_setting = 0;
    // Colour system 0 writes one byte: the passed colour's low byte (0x12345678 gives 0x78), or
    // else the rendition's index 42. Colour system 1 stores red, green, blue, alpha, with black
    // and white exchanged on the black background: a passed 0xFF000000 becomes white, a rendition
    // white becomes black, and 0x80000000 keeps its alpha 0x80. Colour system 2 writes 1 or 0: on
    // white, black gives 1 and red gives 0; on black, red and a rendition white give 1, while a
    // rendition 0x00000000 gives 0.
    const struct {
        int color_system;
        std::int32_t back;
        std::optional<std::uint32_t> passed;
        std::uint32_t rendition_color;
        std::array<std::uint8_t, 4> bytes; // of a 32-bit pixel, else byte 0 is the value
    } cases[] = {
        {0, black_setting, 0x12345678u, 0xFF000000u, {0x78, 0, 0, 0}},
        {0, black_setting, std::nullopt, 0xFF00FF00u, {42, 0, 0, 0}},
        {1, black_setting, 0xFF000000u, 0xFFFFFFFFu, {255, 255, 255, 255}},
        {1, black_setting, std::nullopt, 0xFFFFFFFFu, {0, 0, 0, 255}},
        {1, black_setting, 0xFF102030u, 0xFF000000u, {16, 32, 48, 255}},
        {1, black_setting, 0x80000000u, 0xFF000000u, {255, 255, 255, 0x80}},
        {2, white_setting, 0xFF000000u, 0xFFFFFFFFu, {1, 0, 0, 0}},
        {2, white_setting, 0xFFFF0000u, 0xFF000000u, {0, 0, 0, 0}},
        {2, black_setting, 0xFFFF0000u, 0xFF000000u, {1, 0, 0, 0}},
        {2, black_setting, std::nullopt, 0x00000000u, {0, 0, 0, 0}},
        {2, black_setting, std::nullopt, 0xFFFFFFFFu, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const DrawingPage page(c.color_system, 300, c.back);
        // The index 42 given here is what colour system 0 writes when the dot passes no colour.
        page.rendition()->set_color(c.rendition_color, 42);
        // The pointer refers to the optional's own value inside cases, so it stays valid for the
        // whole call.
        page.dot(3, 4, c.passed ? &*c.passed : nullptr);
        // Only colour system 1 has 32-bit pixels; bytes() always reads 32 bits, so the other
        // systems are checked through the single value that pixel() returns.
        if (c.color_system == 1) {
            EXPECT_EQ(page.bytes(3, page.H - 4), c.bytes) << c.color_system << " " << c.back;
        } else {
            EXPECT_EQ(page.pixel(3, page.H - 4), c.bytes[0]) << c.color_system << " " << c.back;
        }
    }
}

// A rectangle contour from x 9.5 to 10.5 and y 3.5 to 5.5: single dots are
// kept or skipped whole, blocks pixel by pixel at each pixel's own device
// point.
TEST_F(DrawingTest, ClipContourSkipsDotsAndBlockPixels) {
    const HT_Smart_Pointer<HT_Contour_Set_Data> contour(host_new<HT_Contour_Set_Data>());
    contour->add_contour({{9.5f, 3.5f}, {10.5f, 3.5f}, {10.5f, 5.5f}, {9.5f, 5.5f}});
    // At 300 dpi, five single dots straddle the contour and only (10, 4) and (10, 5) survive. The
    // 600-dpi block of (10, 4) covers 10..11 by 4..5 and keeps column 10. The 1200-dpi blocks of
    // (10, 4) and (11, 3) cover 9..12 by 3..6 and 10..13 by 2..5, and both keep just (10, 4) and
    // (10, 5). Every case therefore marks the same two page pixels.
    const struct {
        float dpi;
        std::vector<HT_DCI_Point> dots;
    } cases[] = {
        {300, {{10, 4, 0}, {11, 4, 0}, {10, 6, 0}, {10, 5, 0}, {9, 5, 0}}},
        {600, {{10, 4, 0}}},
        {1200, {{10, 4, 0}}},
        {1200, {{11, 3, 0}}},
    };
    for (const auto& c : cases) {
        const DrawingPage page(0, c.dpi);
        page.rendition()->set_clip_contour(contour);
        // With no colour passed, colour system 0 writes the index 9, so the pixels that are kept
        // are non-zero.
        page.rendition()->set_color(0xFFFFFFFF, 9);
        for (const HT_DCI_Point& dot : c.dots) {
            page.dot(dot.x, dot.y);
        }
        EXPECT_EQ(page.marked(), pixels_of(10, 10, page.H - 5, page.H - 4)) << c.dpi;
        page.rendition()->set_clip_contour({});
    }
    // Each rendition has dropped the contour by now, so only this pointer should hold it, which
    // shows that no dot call kept a reference.
    EXPECT_EQ(smart_pointer_pool::reference_count(contour.get()), 1);
}

TEST_F(DrawingTest, UnknownColourSystemFailsOnlyForDotsThatWouldBeDrawn) {
    const std::u16string text = resource_text(device_text::unknown_color_system);
    {
        const DrawingPage page;
        // The colour system is changed after the page image was made, so the page itself was
        // created under a known system.
        page.access().color_system() = 3;
        // These dots lie left of and above the 300-dpi window and raise nothing, so the colour
        // system is not reached for them.
        page.dot(-1, 0);
        page.dot(0, page.H + 1);
        // A dot inside the window reaches the colour system and raises error 102 from the 300-dpi
        // dot routine.
        expect_device_error<HT_Severe_Error>([&] { page.dot(0, 0); }, 102,
                                             u"raster_plotter_draw_dci_dot", text,
                                             kRasterDrawRevision);
    }
    {
        const DrawingPage page(0, 600);
        page.access().color_system() = 3;
        // At 600 dpi even a dot far outside the window raises the error, and it does so from the
        // routine named for resolutions over 400 dpi.
        expect_device_error<HT_Severe_Error>([&] { page.dot(-1000, -1000); }, 102,
                                             u"raster_plotter_draw_over400dpi_dci_dot", text,
                                             kRasterDrawRevision);
    }
    // Guards against the message match above passing against an empty resource text.
    EXPECT_FALSE(text.empty());
}

// A strip of triangles goes to the host's fill one triangle at a time, with
// an edge width from the resolution and line weight and whether the
// triangle is wider than tall.
TEST_F(DrawingTest, PolytriangleHandsEachTriangleToTheHostFill) {
    const DrawingPage page;
    // Consecutive points form the triangles: (0,0)-(10,0)-(0,5), (10,0)-(0,5)-(10,10) and
    // (0,5)-(10,10)-(20,8).
    const HT_DCI_Point strip[] = {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 10, 0}, {20, 8, 1}};
    // A count of 5 gives 5 - 2 = 3 triangles, while the count of 2 in the next call gives none, so
    // three calls are recorded in all.
    page.actions().call<ht_action::draw_dci_polytriangle>(page.rendition(), 5, strip);
    page.actions().call<ht_action::draw_dci_polytriangle>(page.rendition(), 2, strip);
    const std::vector<standard_drawing::Call>& calls = standard_drawing::calls();
    ASSERT_EQ(calls.size(), 3u);
    // Wide means wider than tall. The first triangle spans 10 by 5, the second 10 by 10 (which is
    // not wide), and the third 20 by 5.
    const bool wide[] = {true, false, true};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].routine, Routine::fill_2di_polygon);
        // Triangle i is strip[i], strip[i + 1], strip[i + 2].
        EXPECT_EQ(calls[i].points, (std::vector<HT_DCI_Point>(&strip[i], &strip[i + 3])));
        EXPECT_EQ(calls[i].host_value, 1);
        // This is the same width the next test gets at 300 dpi with weight 1.
        EXPECT_EQ(calls[i].width, 30);
        EXPECT_EQ(calls[i].wide, wide[i]) << i;
        EXPECT_FALSE(calls[i].host_flag);
        EXPECT_EQ(calls[i].device, page.device());
        EXPECT_EQ(calls[i].rendition, page.rendition().get());
    }
}

TEST_F(DrawingTest, PolytriangleEdgeWidthFromResolutionAndLineWeight) {
    const DrawingPage page;
    // The cases fit resolution × weight / 10, with weights of zero or less counted as 1. For
    // example, 1200 × 2.5 / 10 = 300, and 300 × 0.34 / 10 = 10.2 gives 10. Results below 1, such
    // as 100 × 0.05 / 10 = 0.5 or a resolution of 0, give 1, and 300 × 1e30 stops at INT32_MAX.
    const struct {
        std::int32_t resolution;
        float weight;
        int width;
    } cases[] = {{300, 1.0f, 30},  {100, 0.05f, 1},   {300, 0.0f, 30}, {300, -2.0f, 30},
                 {600, 0.5f, 30},  {1200, 2.5f, 300}, {100, 0.1f, 1},  {300, 1e30f, INT32_MAX},
                 {300, 0.34f, 10}, {0, 1.0f, 1}};
    const HT_DCI_Point triangle[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        // Clearing each round makes calls()[0] this round's triangle.
        standard_drawing::clear();
        // Only the resolution value the driver reads changes; the page image was made at 300 dpi
        // and is not remade.
        page.access().resolution() = c.resolution;
        page.rendition()->set_line_weight(c.weight);
        page.actions().call<ht_action::draw_dci_polytriangle>(page.rendition(), 3, triangle);
        ASSERT_EQ(standard_drawing::calls().size(), 1u);
        EXPECT_EQ(standard_drawing::calls()[0].width, c.width) << c.resolution << " " << c.weight;
    }
}

TEST_F(DrawingTest, PolytriangleUnderAClipContourOrFacePattern64GoesToTheHostWhole) {
    const DrawingPage page;
    const HT_DCI_Point strip[] = {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 10, 0}};
    const HT_Smart_Pointer<HT_Contour_Set_Data> contour(host_new<HT_Contour_Set_Data>());
    contour->add_contour({{0, 0}, {100, 0}, {100, 100}});
    // Under a clip contour, and again with face pattern 64, the four-point strip goes to the
    // host's polytriangle routine in a single call carrying all its points. With face pattern 63,
    // a three-point strip becomes one fill_2di_polygon call.
    page.rendition()->set_clip_contour(contour);
    page.actions().call<ht_action::draw_dci_polytriangle>(page.rendition(), 4, strip);
    // The contour is cleared so that the face-pattern calls run without it.
    page.rendition()->set_clip_contour({});
    page.rendition()->set_face_pattern(64);
    page.actions().call<ht_action::draw_dci_polytriangle>(page.rendition(), 4, strip);
    page.rendition()->set_face_pattern(63);
    page.actions().call<ht_action::draw_dci_polytriangle>(page.rendition(), 3, strip);

    const std::vector<standard_drawing::Call>& calls = standard_drawing::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].routine, Routine::polytriangle);
    EXPECT_EQ(calls[0].points, (std::vector<HT_DCI_Point>(strip, strip + 4)));
    EXPECT_EQ(calls[1].routine, Routine::polytriangle);
    EXPECT_EQ(calls[2].routine, Routine::fill_2di_polygon);
}

} // namespace
