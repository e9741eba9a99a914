/*
 * Runs each language build's plugin through the host simulator and checks that the host side stays
 * balanced. The fixture resets the plotter output before and after each test and clears message
 * boxes afterwards. It takes the host allocator's live-object count in SetUp and compares it in
 * TearDown, so any host object a run leaves alive fails the test. Parameterised tests get their
 * build from GetParam, and the instantiation at the end names each case by the build's letter. The
 * allocation-failure test uses the English build only, and it resets the faults it injects itself.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_plotter_io.h"
#include "platform/win/message_boxes.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/hostsim/plot_builder.h"

namespace {

using hostsim::Step;

// The language builds as built, driven by the host simulator.
class HostSimulatorTest : public testing::TestWithParam<const LanguageBuild*> {
  protected:
    void SetUp() override {
        plotter_output::reset();
        // Snapshot taken before the test body, so objects already alive from static setup or
        // earlier tests are not counted as leaks.
        m_live_objects = host_allocator::live_objects();
    }
    void TearDown() override {
        plotter_output::reset();
        platform::clear_message_boxes();
        // Compared only after both resets, so the count reflects the state they leave.
        EXPECT_EQ(host_allocator::live_objects(), m_live_objects) << "host objects leaked";
    }

    const LanguageBuild& build() const { return *GetParam(); }

  private:
    std::size_t m_live_objects = 0;
};

TEST_P(HostSimulatorTest, LoadsInTheBuildsCodePageAndFindsTheDeviceCreatorByName) {
    // Recorded before the plugin exists; the check at the end expects unloading the plugin to
    // restore it.
    const unsigned code_page = GetACP();
    {
        // While the plugin is loaded, the process ANSI code page must be the build's own.
        const hostsim::LanguageBuildPlugin plugin(RSTDV_PLUGIN_DIR, build());
        EXPECT_EQ(GetACP(), build().ansi_code_page);
        const hostsim::DeviceCreator create = plugin.device_creator();
        ASSERT_NE(create, nullptr);
        // Declared after the plugin, so the device is released first, before the module that
        // created it goes away.
        const HT_Smart_Pointer<HT_Plotter_Device_Data> device(create());
        ASSERT_TRUE(device);
        EXPECT_FALSE(device->standard_actions());
    }
    EXPECT_EQ(GetACP(), code_page);
}

// Every resolution-colour-memory entry of the build's description file, at
// each of its resolutions: the colour system of the entry, the image action
// that goes with it, and the window of the default 25.4 x 12.7 mm area.
TEST_P(HostSimulatorTest, DrivesEveryEntryOfTheDescriptionFileFromCreationToRelease) {
    const hostsim::LanguageBuildPlugin plugin(RSTDV_PLUGIN_DIR, build());
    const std::vector<int> image_actions = {
        ht_action::draw_index8_image, ht_action::draw_rgb32_image, ht_action::draw_bitonal_image};
    // A throwaway definition, used only to count the entries.
    const std::size_t entries = plugin.make_definition()
                                    ->get_plotter_capabilities()
                                    ->get_res_color_mem_capabilities()
                                    ->get_entries()
                                    .size();
    // The expected colour systems at the end of the test assume exactly five entries.
    ASSERT_EQ(entries, 5u);
    std::vector<int> color_systems;
    for (int entry = 0; entry < static_cast<int>(entries); ++entry) {
        // Resolution index 0 is taken as 300 dpi and index 1 as 600 dpi by the window checks
        // below.
        for (const auto& [resolution, dpi] : {std::pair{0, 300}, std::pair{1, 600}}) {
            // A fresh definition for each entry and resolution, so one selection cannot carry over
            // into the next.
            const auto definition = plugin.make_definition();
            hostsim::PlotBuilder().select(entry, resolution).apply_to(*definition);
            const int color_system = definition->get_plotter_capabilities()
                                         ->get_res_color_mem_capabilities()
                                         ->get_entry(entry)
                                         ->color_system;
            hostsim::HostRun run(plugin.device_creator(), definition);
            // Stops after the pages step, which leaves the device alive for inspection.
            run.drive({}, Step::pages);
            const HT_Plotter_Device_Data& device = *run.device();
            EXPECT_EQ(device.current_renderer_options().get_color_system(), color_system);
            // color_system indexes image_actions: 0 is index8, 1 is rgb32 and 2 is bitonal; at()
            // throws for any other value.
            EXPECT_NE(device.actions().entry(image_actions.at(color_system)).function, nullptr);
            // At 300 dpi the width is 300 - 1 + 10 = 309 and the height 150 - 1 + 2 = 151; at 600
            // dpi they are 609 and 301.
            EXPECT_EQ(device.current_renderer_options().get_window_width(), dpi - 1 + 10);
            EXPECT_EQ(device.current_renderer_options().get_window_height(), dpi / 2 - 1 + 2);
            EXPECT_EQ(run.plotter_output()->calls,
                      std::vector{plotter_output::Call::set_definition});
            // Driving without a stop step runs to the end, and the device is then gone.
            run.drive();
            EXPECT_EQ(run.device(), nullptr);
            // Recorded once per entry, so the list holds five values in entry order.
            if (resolution == 0) {
                color_systems.push_back(color_system);
            }
        }
    }
    EXPECT_EQ(color_systems, (std::vector<int>{1, 0, 1, 0, 2}));
}

// The device creator gives no device only when the host's allocator had no
// memory for it: the run ends with std::bad_alloc, which hostsim and the
// plot name as memory running out.
TEST(HostRun, NoDeviceFromTheCreatorIsAWantOfMemory) {
    const hostsim::LanguageBuildPlugin plugin(RSTDV_PLUGIN_DIR, language_builds::english);
    hostsim::HostRun run(plugin.device_creator(), plugin.make_definition());
    // Armed after the plugin and the run are built, so only the device's own allocation fails.
    host_allocator::fail_allocations_of("RASTER_Driver");
    EXPECT_THROW(run.drive({}, Step::create), std::bad_alloc);
    // Cleared before the last check so that later tests allocate normally.
    host_allocator::reset_faults();
    EXPECT_EQ(run.device(), nullptr);
}

// An exception the module threw is gone before the module is unloaded: the
// module's code destroys it.
TEST_P(HostSimulatorTest, ExceptionsOfTheModuleOutliveItOnlyAsTheirText) {
    std::string what;
    try {
        const hostsim::LanguageBuildPlugin plugin(RSTDV_PLUGIN_DIR, build());
        // The module's exception is expected to reach the catch below as a std::runtime_error that
        // carries its text.
        plugin.run([&] {
            const auto definition = plugin.make_definition();
            // Entry 7 lies outside the five entries of the description file; the failure is
            // expected to come from RASTER_Driver::spd_initialize_palette.
            hostsim::PlotBuilder().select(7, 0).apply_to(*definition);
            hostsim::HostRun(plugin.device_creator(), definition).drive({}, Step::definition);
        });
    } catch (const std::runtime_error& exception) {
        // Copied into a std::string, so the text outlives the exception and the plugin, which is
        // already destroyed here.
        what = exception.what();
    }
    EXPECT_NE(what.find("[RASTER_Driver::spd_initialize_palette: .\\raster]"), std::string::npos)
        << what;
}

// Each test name ends in the build's single letter.
INSTANTIATE_TEST_SUITE_P(AllBuilds, HostSimulatorTest, testing::ValuesIn(language_builds::all()),
                         [](const auto& info) { return std::string(1, info.param->letter); });

} // namespace
