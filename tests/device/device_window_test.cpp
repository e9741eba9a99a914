/*
 * Tests how the driver turns a medium's printable area and chosen resolution into its device
 * window, renderer options and dot drawing action. rounded_pixel is checked on its own first.
 * Parameterised geometry cases then build a roll medium, drive the run to the definition step and
 * call establish_all. Other tests choose the dot action by resolution and the bitonal format by
 * background colour. MissingPieceTest spoils one part of the own definition after configuration
 * intake and expects error 101, with the window, dot action and renderer options left unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "device/pixel_rounding.h"
#include "tests/device/device_fixture.h"

namespace {

using hostsim::Step;
using Window = RasterDriverTestAccess::Window;

// Used to spoil areas and resolutions beyond what an int32 pixel count can hold.
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

TEST(PixelRoundingTest, HalvesRoundAwayFromZeroButNegativeHalvesTowardIt) {
    // Positive halves round away from zero and negative halves toward it, computed in double
    // precision. Results outside int32, NaN and infinity give no value: 2147483647.5 would round
    // to 2147483648, so it gives none.
    const struct {
        double value;
        std::optional<std::int32_t> rounded;
    } cases[] = {
        {2.5, 3},
        {2.49, 2},
        {-2.5, -2},
        {-2.6, -3},
        {-32.5, -32}, // in single precision the subtraction would give -33
        {0, 0},
        {-0.5, 0},
        {1181.1, 1181},
        {2147483647.0, 2147483647},
        {2147483647.5, std::nullopt},
        {-2147483648.0, std::numeric_limits<std::int32_t>::min()},
        {-2147483649.0, std::nullopt},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rounded_pixel(c.value), c.rounded) << c.value;
    }
}

// A medium of the given units and printable area at one resolution.
struct GeometryCase {
    const char* name;
    int units;
    HT_Printable_Area area;
    HT_Resolution resolution;
    Window window;
    float pattern_scale;
};

class DeviceWindowTest : public DeviceTest {
  protected:
    // Builds a 914 by 3000 roll in the given units with the given printable area. Its capabilities
    // offer a single entry of depth 4 at that resolution, in colour system 1 unless another is
    // given.
    static hostsim::PlotBuilder medium(int units, const HT_Printable_Area& area,
                                       HT_Resolution resolution, int color_system = 1) {
        return hostsim::PlotBuilder()
            .media_size(u"Roll", u"Roll 914 mm", 914, 3000, units)
            .media(u"Roll")
            .printable_area(area)
            .res_color_mem_entry(color_system, 4, {resolution});
    }
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.name;
}

class GeometryTest : public DeviceWindowTest, public testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, WindowFromTheMediumAndResolution) {
    const GeometryCase& c = GetParam();
    DeviceRun run(medium(c.units, c.area, c.resolution));
    run.drive({}, Step::definition);
    // establish_all returns 0 on success, and after that the driver window and the renderer
    // options must agree.
    EXPECT_EQ(run.device()->establish_all(), 0);
    EXPECT_EQ(run.access().window(), c.window);
    const HT_Renderer_Options& renderer = run.device()->current_renderer_options();
    EXPECT_EQ(renderer.get_window_width(), c.window.window_width);
    EXPECT_EQ(renderer.get_window_height(), c.window.window_height);
    EXPECT_EQ(renderer.get_pattern_scale(), c.pattern_scale);
    EXPECT_EQ(renderer.get_color_system(), 1);
    // Fat dots as squares stays off in every geometry case.
    EXPECT_FALSE(run.device()->plotter_options().get_fat_dots_as_squares());
}

INSTANTIATE_TEST_SUITE_P(
    Media, GeometryTest,
    testing::Values(GeometryCase{"Millimetres300",
                                 HT_Media_Description::millimetres,
                                 {0, 100, 0, 200},
                                 {300, 300},
                                 {300, 1190, 2363, 1181, 2363, 0, 100 / 25.4f * 300, 0,
                                  200 / 25.4f * 300},
                                 150},
                    GeometryCase{"MillimetresAnisotropic",
                                 HT_Media_Description::millimetres,
                                 {-2.54f, 25.4f, 0, 25.4f},
                                 {600.9f, 300},
                                 {600, 670, 301, 661, 301, -2.54f / 25.4f * 600.9f,
                                  25.4f / 25.4f * 600.9f, 0, 25.4f / 25.4f * 300},
                                 300},
                    GeometryCase{"OtherUnits",
                                 2,
                                 {-2.5f, 500.4f, -2.6f, 300.5f},
                                 {600, 600},
                                 {100, 512, 306, 503, 306, -2.5f, 500.4f, -2.6f, 300.5f},
                                 50}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain dot action covers up to 400.9 dpi and the over-400 action starts at 401. The final 300
// case shows the choice is made again on every establish_all.
TEST_F(DeviceWindowTest, DotActionByResolution) {
    const struct {
        float dpi;
        HT_Action<ht_action::draw_dci_dot>::Function dot;
    } cases[] = {{300, raster_plotter_draw_dci_dot},
                 {400, raster_plotter_draw_dci_dot},
                 {400.9f, raster_plotter_draw_dci_dot},
                 {401, raster_plotter_draw_over400dpi_dci_dot},
                 {600, raster_plotter_draw_over400dpi_dci_dot},
                 {300, raster_plotter_draw_dci_dot}};
    DeviceRun run(medium(HT_Media_Description::millimetres, {0, 10, 0, 10}, {300, 300}));
    run.drive({}, Step::definition);
    HT_ResColorMem_Capabilities entries;
    for (const auto& c : cases) {
        // Replaces the capability list with one entry at the case's resolution before establishing
        // again.
        entries.set_entries({{1, 4, {{c.dpi, c.dpi}}}});
        run.access().own_capabilities().set_res_color_mem_capabilities(&entries);
        run.device()->establish_all();
        EXPECT_EQ(run.device()->actions().function<ht_action::draw_dci_dot>(), c.dot) << c.dpi;
        // The action entry is owned by the device in every case.
        EXPECT_EQ(run.device()->actions().entry(ht_action::draw_dci_dot).owner, run.device());
    }
}

TEST_F(DeviceWindowTest, BitonalFormatFollowsTheBackground) {
    const struct {
        int color_system;
        std::int32_t background;
        int format;
    } cases[] = {{2, 0x000000, 1}, {2, 0xFFFFFF, 3}, {2, 0x000100, 3}, {0, 0xFFFFFF, 0}};
    for (const auto& c : cases) {
        DeviceRun run(
            medium(HT_Media_Description::millimetres, {0, 10, 0, 10}, {300, 300}, c.color_system)
                .custom_item(u"RASTER_RGB_Back_Color", c.background));
        run.drive({}, Step::configuration);
        EXPECT_EQ(run.device()->current_renderer_options().bitonal_format(), c.format)
            << c.color_system << " " << c.background;
    }
}

// Something establish_configuration needs, taken from the device's own
// definition (or spoilt) after the settings intake.
struct MissingPiece {
    const char* name;
    // Spoils one input through the access object, and runs only after the configuration step has
    // been driven.
    std::function<void(const RasterDriverTestAccess&)> remove;
};

void PrintTo(const MissingPiece& c, std::ostream* out) {
    *out << c.name;
}

class MissingPieceTest : public DeviceWindowTest,
                         public testing::WithParamInterface<MissingPiece> {};

TEST_P(MissingPieceTest, IsAMissingObjectAndChangesNothing) {
    DeviceRun run(medium(HT_Media_Description::millimetres, {0, 100, 0, 200}, {600, 600}));
    run.drive({}, Step::configuration);
    GetParam().remove(run.access());
    // The snapshots are taken after spoiling, so the test shows the failed establish changes
    // nothing that configuration already set.
    const Window before = run.access().window();
    const auto dot_before = run.device()->actions().function<ht_action::draw_dci_dot>();
    const float scale_before = run.device()->current_renderer_options().get_pattern_scale();
    // Every spoilt piece, whether a missing object or an unusable number, gives the same message
    // id, location and detail.
    expect_device_error<HT_Error>([&] { run.device()->establish_all(); }, 101,
                                  u"RASTER_Driver::establish_configuration", u".\\raster");
    EXPECT_EQ(run.access().window(), before);
    EXPECT_EQ(run.device()->actions().function<ht_action::draw_dci_dot>(), dot_before);
    EXPECT_EQ(run.device()->current_renderer_options().get_pattern_scale(), scale_before);
    EXPECT_EQ(run.device()->current_renderer_options().get_window_width(), before.window_width);
}

HT_Media_Configuration& own_media(const RasterDriverTestAccess& device) {
    return *device.own_configuration().get_media_configuration();
}

HT_ResColorMem_Configuration& own_choice(const RasterDriverTestAccess& device) {
    return *device.own_configuration().get_res_color_mem_configuration();
}

// Spoils only x max and keeps y at 0 to 10.
void set_area(const RasterDriverTestAccess& device, float x_max) {
    own_media(device).set_printable_area({0, x_max, 0, 10});
}

// Replaces the chosen resolution with the given one.
std::function<void(const RasterDriverTestAccess&)> resolution(const HT_Resolution& dpi) {
    // Captures the resolution by value, because the lambda runs later, once the run is past
    // configuration.
    return [dpi](const RasterDriverTestAccess& device) {
        HT_ResColorMem_Capabilities entries;
        entries.set_entries({{1, 4, {dpi}}});
        device.own_capabilities().set_res_color_mem_capabilities(&entries);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, MissingPieceTest,
    testing::Values(
        MissingPiece{"MediaSizeOfTheKey",
                     [](const auto& d) { own_media(d).set_media_size_key(u"Sheet"); }},
        MissingPiece{"MediaCapabilities",
                     [](const auto& d) { d.own_capabilities().set_media_capabilities(nullptr); }},
        MissingPiece{"MediaConfiguration",
                     [](const auto& d) { d.own_configuration().set_media_configuration(nullptr); }},
        MissingPiece{"DescriptionList",
                     [](const auto& d) {
                         // Copies the current media capabilities, clears only the description list
                         // and installs the copy.
                         HT_Media_Capabilities media =
                             *d.own_capabilities().get_media_capabilities();
                         media.set_media_descriptions(std::nullopt);
                         d.own_capabilities().set_media_capabilities(&media);
                     }},
        MissingPiece{"DescriptionOfTheSizesName",
                     [](const auto& d) {
                         // Installs a copy whose description list holds a single entry built as
                         // Roll, 1.
                         HT_Media_Capabilities media =
                             *d.own_capabilities().get_media_capabilities();
                         media.set_media_descriptions(HT_Object_List<HT_Media_Description>(
                             {HT_Media_Description(u"Roll", 1)}));
                         d.own_capabilities().set_media_capabilities(&media);
                     }},
        MissingPiece{
            "ResColorMemCapabilities",
            [](const auto& d) { d.own_capabilities().set_res_color_mem_capabilities(nullptr); }},
        MissingPiece{
            "ResColorMemConfiguration",
            [](const auto& d) { d.own_configuration().set_res_color_mem_configuration(nullptr); }},
        MissingPiece{"ChosenEntry", [](const auto& d) { own_choice(d).set_selected_entry(1); }},
        MissingPiece{"ChosenResolution",
                     [](const auto& d) { own_choice(d).set_selected_resolution(-1); }},
        MissingPiece{"NotANumberArea", [](const auto& d) { set_area(d, std::nanf("")); }},
        MissingPiece{"AreaBeyondIntegers", [](const auto& d) { set_area(d, 1e12f); }},
        MissingPiece{"InfiniteArea", [](const auto& d) { set_area(d, infinity); }},
        MissingPiece{"InfiniteResolution", resolution({infinity, infinity})},
        MissingPiece{"ResolutionBeyondIntegers", resolution({3e9f, 3e9f})},
        MissingPiece{"NotANumberResolution", resolution({std::nanf(""), 300})},
        MissingPiece{"NegativeInfiniteResolution", resolution({-infinity, 300})},
        MissingPiece{"LargestResolution", resolution({largest, 300})},
        MissingPiece{"LowestResolution", resolution({-largest, 300})},
        MissingPiece{"NotANumberYResolution", resolution({300, std::nanf("")})},
        MissingPiece{"LargestYResolution", resolution({300, largest})}),
    [](const auto& info) { return std::string(info.param.name); });

// Stopped at the error handler step there is no definition, so establish_all throws HT_Error
// instead of returning a code.
TEST_F(DeviceWindowTest, WithoutADefinition) {
    DeviceRun run(medium(HT_Media_Description::millimetres, {0, 10, 0, 10}, {300, 300}));
    run.drive({}, Step::error_handler);
    EXPECT_THROW(run.device()->establish_all(), HT_Error);
}

} // namespace
