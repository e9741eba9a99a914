/*
 * Drives a plotted device to its definition step with one colour-system entry of plot() selected,
 * then checks the palette it builds. It also checks the process-wide g_palette_rgb_table it
 * publishes, the palette in the renderer options and the image actions it installs. Each test's
 * SetUp marks that table first, so a test can tell whether the run wrote it. Runs that fail are
 * checked for the error's code, source and text, and for what state they leave.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/palette_rgb_table.h"
#include "tests/device/device_fixture.h"

namespace {

using hostsim::Step;

// First argument of select(); the tests also select 3, an entry they add themselves, and 7, which
// the plot does not hold.
constexpr int palette_entry = 0, rgb_entry = 1, bitonal_entry = 2; // entries of plot()

// Marks the process-wide palette map, to see whether it is written.
void mark_palette_map() {
    // No colour channel can be -1, so any -1 left after a run shows that entry was not written.
    // The table outlives each test, so it must be marked again in every SetUp.
    for (auto& row : g_palette_rgb_table) {
        row[0] = row[1] = row[2] = -1;
    }
}

class PaletteTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        mark_palette_map();
    }

    // The greys rise by 7 per entry from black at 217, so 218 is 0x07 and 253 is 36 × 7 = 0xFC.
    // Entries 254 and 255 are both white.
    static void expect_grey_ramp(const HT_Palette& palette) {
        EXPECT_EQ(palette.get_entry(217), 0xFF000000u);
        EXPECT_EQ(palette.get_entry(218), 0xFF070707u);
        EXPECT_EQ(palette.get_entry(253), 0xFFFCFCFCu);
        EXPECT_EQ(palette.get_entry(254), 0xFFFFFFFFu);
        EXPECT_EQ(palette.get_entry(255), 0xFFFFFFFFu);
    }
};

TEST_F(PaletteTest, EightBitPaletteHoldsBackgroundCubeAndGreysAndIsPublished) {
    DeviceRun run(plot().custom_item(u"RASTER_RGB_Back_Color", 0x0000FF).select(palette_entry, 0));
    run.drive({}, Step::definition);
    const HT_Palette& palette = run.access().palette();
    // The background 0x00BBGGRR red, as the palette keeps it: 0xFFRRGGBB,
    // in memory blue, green, red, alpha.
    const std::uint32_t background = palette.get_entry(0);
    unsigned char bytes[4];
    std::memcpy(bytes, &background, sizeof bytes);
    // The length 4 is given because the leading zero bytes would otherwise end the literal.
    EXPECT_EQ(std::string(bytes, bytes + 4), std::string("\x00\x00\xff\xff", 4));
    // The cube from entry 1: red slowest, blue fastest.
    EXPECT_EQ(palette.get_entry(1), 0xFF000000u);
    // Index 1 + 36 + 12 + 3 = 52 is cube step red 1, green 2, blue 3. With 0x33 per step that is
    // 0x33, 0x66, 0x99. Entry 216 is the last step of all three, which is white.
    EXPECT_EQ(palette.get_entry(1 + 36 * 1 + 6 * 2 + 3), 0xFF336699u);
    EXPECT_EQ(palette.get_entry(216), 0xFFFFFFFFu);
    expect_grey_ramp(palette);

    // Each entry is published as red, green, blue ints taken from 0xFFRRGGBB.
    for (int index = 0; index < HT_Palette::size; ++index) {
        const std::uint32_t color = palette.get_entry(index);
        EXPECT_EQ(g_palette_rgb_table[index][0], static_cast<int>(color >> 16 & 0xFF)) << index;
        EXPECT_EQ(g_palette_rgb_table[index][1], static_cast<int>(color >> 8 & 0xFF)) << index;
        EXPECT_EQ(g_palette_rgb_table[index][2], static_cast<int>(color & 0xFF)) << index;
    }
    // Red 255 and blue 0 confirm that 0x0000FF in 0x00BBGGRR is read as red.
    EXPECT_EQ(g_palette_rgb_table[0][0], 255);
    EXPECT_EQ(g_palette_rgb_table[0][2], 0);

    EXPECT_EQ(run.device()->renderer_options().get_palette().get_entry(100),
              palette.get_entry(100));
    // Colour system 0 goes with the palette entry, as set up by this test.
    EXPECT_EQ(run.device()->current_renderer_options().get_color_system(), 0);
    const HT_Action_Entry& action = run.device()->actions().entry(ht_action::draw_index8_image);
    EXPECT_EQ(run.device()->actions().function<ht_action::draw_index8_image>(),
              raster_plotter_draw_index8_image);
    EXPECT_EQ(action.owner, run.device());
    EXPECT_EQ(action.enabled, 1);
}

// Bitonal keeps the background and greys but leaves cube entries 1 to 216 zero.
TEST_F(PaletteTest, BitonalPaletteHoldsBackgroundAndGreysOnly) {
    DeviceRun run(plot().custom_item(u"RASTER_RGB_Back_Color", 0xFFFFFF).select(bitonal_entry, 0));
    run.drive({}, Step::definition);
    const HT_Palette& palette = run.access().palette();
    EXPECT_EQ(palette.get_entry(0), 0xFFFFFFFFu);
    EXPECT_EQ(palette.get_entry(1), 0u);
    EXPECT_EQ(palette.get_entry(216), 0u);
    expect_grey_ramp(palette);
    // Bitonal never publishes the map, so the SetUp mark survives.
    EXPECT_EQ(g_palette_rgb_table[0][0], -1) << "the map is not written";
    EXPECT_EQ(run.device()->renderer_options().get_palette().get_entry(0), 0xFFFFFFFFu);
    EXPECT_EQ(run.device()->actions().function<ht_action::draw_bitonal_image>(),
              raster_plotter_draw_bitonal_image);
}

TEST_F(PaletteTest, RgbAfterAPaletteLeavesThePaletteAndBothImageActions) {
    DeviceRun run(plot().select(palette_entry, 0));
    run.drive({}, Step::definition);
    const std::uint32_t cube_colour = run.access().palette().get_entry(100);
    const int mapped_red = g_palette_rgb_table[100][0];
    // The RGB definition is applied straight to the device, after the palette run.
    run.device()->set_plotter_definition(plot().select(rgb_entry, 0).standard_definition().get());
    // The RGB entry reports colour system 1, and neither the palette nor the published map is
    // changed.
    EXPECT_EQ(run.access().color_system(), 1);
    EXPECT_EQ(run.access().palette().get_entry(100), cube_colour);
    EXPECT_EQ(g_palette_rgb_table[100][0], mapped_red);
    EXPECT_EQ(run.device()->actions().function<ht_action::draw_rgb32_image>(),
              raster_plotter_draw_rgb32_image);
    EXPECT_EQ(run.device()->actions().function<ht_action::draw_index8_image>(),
              raster_plotter_draw_index8_image);
}

TEST_F(PaletteTest, AnUnknownColourSystemIsKeptAndRefused) {
    // Entry 3 is added to the plot so it can be selected and carry colour system 3.
    DeviceRun run(plot().res_color_mem_entry(3, 4, {{300, 300}}).select(3, 0));
    expect_device_error<HT_Severe_Error>([&] { run.drive({}, Step::definition); }, 102,
                                         u"RASTER_Driver::spd_initialize_palette",
                                         u"The colour system is not supported.");
    // The refused colour system is still recorded, both in the access view and in the renderer
    // options.
    EXPECT_EQ(run.access().color_system(), 3);
    EXPECT_EQ(run.device()->current_renderer_options().get_color_system(), 3);
}

TEST_F(PaletteTest, AFailedInstallLeavesOnlyTheBackground) {
    // 0x123456 read as 0x00BBGGRR is red 0x56, green 0x34, blue 0x12, so entry 0 must be
    // 0xFF563412.
    DeviceRun run(plot().custom_item(u"RASTER_RGB_Back_Color", 0x123456).select(palette_entry, 0));
    // Makes the next palette install fail once, after the background entry has been set.
    host_faults::refuse_once("HT_Palette::install");
    expect_device_error<HT_Severe_Error>([&] { run.drive({}, Step::definition); }, 102,
                                         u"RASTER_Driver::spd_initialize_palette",
                                         u"The palette could not be installed.");
    const HT_Palette& palette = run.access().palette();
    EXPECT_EQ(palette.get_entry(0), 0xFF563412u);
    for (int index = 1; index < HT_Palette::size; ++index) {
        EXPECT_EQ(palette.get_entry(index), 0u) << index;
    }
    EXPECT_EQ(g_palette_rgb_table[0][0], -1);
    // After the failed install, neither the renderer options nor the action table got the palette.
    EXPECT_EQ(run.device()->renderer_options().get_palette().get_entry(0), 0u);
    EXPECT_EQ(run.device()->actions().entry(ht_action::draw_index8_image).function, nullptr);
}

TEST_F(PaletteTest, AChosenEntryThatIsNotThereIsAMissingObject) {
    // Selecting entry 7, which the plot lacks, gives HT_Error code 101 rather than a severe error.
    DeviceRun run(plot().select(7, 0));
    expect_device_error<HT_Error>([&] { run.drive({}, Step::definition); }, 101,
                                  u"RASTER_Driver::spd_initialize_palette", u".\\raster");
}

} // namespace
