/*
 * Tests the intake of settings that happens when a plotter definition reaches the device, driving
 * a simulated host step by step through DeviceRun and reading device state through access().
 * Intake is only possible after the error-handler step, so the fixture marks all twenty settings
 * with 77 between that step and the definition step; afterwards each field shows its default, its
 * item's value or the mark. Further cases check the background colour, a second intake, the
 * device's own definition handed to the plotter output, and failures that raise HT_Error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "tests/device/device_fixture.h"

namespace {

using hostsim::Step;

// The 20 settings of the settings block and the value each takes when its
// item is absent; none where the field keeps its earlier value.
struct SettingRow {
    CustomKey key;
    std::optional<std::int32_t> when_absent;
};

// Row order fixes which value each key gets in PresentItemsFillTheirFields: the first row gets -5,
// the last -24.
const SettingRow setting_rows[] = {
    {CustomKey::Device_ID, std::nullopt},
    {CustomKey::ClipID, std::nullopt},
    {CustomKey::PaperHeadEdge, std::nullopt},
    {CustomKey::DryScan, std::nullopt},
    {CustomKey::DryPage, std::nullopt},
    {CustomKey::SaftyLead, std::nullopt},
    {CustomKey::CutSpeed, std::nullopt},
    {CustomKey::ClipOptMode, 2},
    {CustomKey::PrintQuality, 1},
    {CustomKey::ClipPrintMethod, 2},
    {CustomKey::ClipRes, 2},
    {CustomKey::SelectedColor, 1},
    {CustomKey::SelectedMono, 1},
    {CustomKey::StrongColor, 0},
    {CustomKey::StrongCAD, 0},
    {CustomKey::ColorMatch, 1},
    {CustomKey::BrightColor, 2},
    {CustomKey::BrightCAD, 2},
    {CustomKey::BrightMono, 2},
    {CustomKey::BrightBkink, 2},
};

// Unlike every default (0, 1 or 2) and every present value (-5 to -24), so a kept field is
// recognisable.
constexpr std::int32_t earlier_value = 77;

class SettingsIntakeTest : public DeviceTest {
  protected:
    // Runs the intake on the device after marking every field.
    static void take_settings(DeviceRun& run) {
        // Stopping at the error handler leaves the device able to take a definition, but not yet
        // given one.
        run.drive({}, Step::error_handler);
        for (const SettingRow& row : setting_rows) {
            run.access().setting(row.key) = earlier_value;
        }
        run.drive({}, Step::definition);
    }

    // Located at another operation, as the host has always been told.
    static void expect_intake_error(DeviceRun& run) {
        expect_device_error<HT_Error>([&] { run.drive({}, Step::definition); }, 101,
                                      u"RASTER_Driver::set_error_handler", u".\\raster");
    }
};

TEST_F(SettingsIntakeTest, AbsentItemsTakeTheirDefaultsOrKeepTheFieldWithOrWithoutAList) {
    // With a custom list and with none at all, absent items must give the same results.
    for (const bool custom_list : {true, false}) {
        DeviceRun run(plot());
        if (!custom_list) {
            run.definition()->get_plotter_configuration()->set_custom_configuration(nullptr);
        }
        take_settings(run);
        // A black background, which on 8-bit pages makes every untouched pixel ink.
        EXPECT_EQ(run.access().back_color(), 0xFF000000u);
        for (const SettingRow& row : setting_rows) {
            // Rows without a default expect the mark 77, the rest their default; for example
            // ClipOptMode gives 2.
            EXPECT_EQ(run.access().setting(row.key), row.when_absent.value_or(earlier_value))
                << platform::to_utf8(custom_key_name(row.key));
        }
    }
}

TEST_F(SettingsIntakeTest, PresentItemsFillTheirFields) {
    hostsim::PlotBuilder builder = plot();
    std::int32_t value = -5;
    for (const SettingRow& row : setting_rows) {
        builder.custom_item(custom_key_name(row.key), value--);
    }
    DeviceRun run(builder);
    take_settings(run);
    value = -5;
    for (const SettingRow& row : setting_rows) {
        EXPECT_EQ(run.access().setting(row.key), value--)
            << platform::to_utf8(custom_key_name(row.key));
    }
}

TEST_F(SettingsIntakeTest, BackgroundKeepsItsLowBytesUnderAnOpaqueTopByte) {
    // The cast is needed because 0xAB112233 exceeds the largest int32; both the zero and the 0xAB
    // top byte come out as 0xFF with 112233 kept.
    for (const std::int32_t setting : {0x00112233, static_cast<std::int32_t>(0xAB112233u)}) {
        DeviceRun run(plot().custom_item(u"RASTER_RGB_Back_Color", setting));
        run.drive({}, Step::definition);
        EXPECT_EQ(run.access().back_color(), 0xFF112233u);
    }
}

TEST_F(SettingsIntakeTest, ASecondIntakeKeepsWhatItsConfigurationLacks) {
    // Device_ID has no default and keeps 2 when the second configuration lacks it, while
    // PrintQuality falls back from 0 to its default 1.
    DeviceRun run(plot().custom_item(u"Device_ID", 2).custom_item(u"PrintQuality", 0));
    run.drive({}, Step::configuration);
    const auto second = plot().standard_definition();
    run.device()->set_plotter_definition(second.get());
    EXPECT_EQ(run.access().setting(CustomKey::Device_ID), 2);
    EXPECT_EQ(run.access().setting(CustomKey::PrintQuality), 1);
}

TEST_F(SettingsIntakeTest, TheOwnDefinitionIsHandedOnAndReachesTheHostsJob) {
    DeviceRun run(plot());
    run.drive({}, Step::definition);
    HT_Plotter_Definition* own = run.access().own_definition();
    ASSERT_NE(own, nullptr);
    // The device's definition and configuration are its own copies, yet the shoebox job is the
    // host's, and the output is told once.
    EXPECT_NE(own, run.definition().get());
    EXPECT_NE(own->get_plotter_configuration(), run.definition()->get_plotter_configuration());
    EXPECT_EQ(run.plotter_output()->definition, own);
    EXPECT_EQ(run.plotter_output()->calls,
              std::vector<plotter_output::Call>{plotter_output::Call::set_definition});
    ASSERT_NE(own->get_shoebox(), nullptr);
    EXPECT_EQ(own->get_shoebox()->get_job(), run.definition()->get_shoebox()->get_job());
}

class CloneFailureTest : public SettingsIntakeTest,
                         public testing::WithParamInterface<const char*> {};

TEST_P(CloneFailureTest, FailsBeforeAnySettingIsRead) {
    DeviceRun run(plot().custom_item(u"PrintQuality", 0));
    run.drive({}, Step::error_handler);
    run.access().setting(CustomKey::PrintQuality) = earlier_value;
    // Any one of the three clones refused, the intake stops before reading settings: PrintQuality
    // keeps 77 though the item gives 0.
    host_faults::refuse_once(GetParam());
    expect_intake_error(run);
    EXPECT_NE(run.access().own_definition(), nullptr) << "the new definition stays";
    EXPECT_EQ(run.access().setting(CustomKey::PrintQuality), earlier_value);
    EXPECT_TRUE(run.plotter_output()->calls.empty()) << "the output is not told";
    EXPECT_EQ(run.device()->actions().entry(ht_action::draw_index8_image).function, nullptr)
        << "no palette";
}

INSTANTIATE_TEST_SUITE_P(Parts, CloneFailureTest,
                         testing::Values("HT_Meta_Capabilities::clone",
                                         "HT_Plotter_Capabilities::clone",
                                         "HT_Plotter_Configuration::clone"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Drops the leading three characters and everything from the first
                             // colon, so "HT_Meta_Capabilities::clone" names its case
                             // "Meta_Capabilities".
                             return name.substr(3, name.find(':') - 3);
                         });

TEST_F(SettingsIntakeTest, ABrokenInstallationLeavesADeviceWithoutDefinition) {
    DeviceRun run(plot());
    run.drive({}, Step::definition);
    // Without the description file, construction of the definition throws its own error 103 rather
    // than the intake's 101, and the device is left without one.
    std::filesystem::remove(installation.description_path());
    try {
        run.device()->set_plotter_definition(run.definition().get());
        FAIL() << "no exception";
    } catch (const HT_Error& error) {
        EXPECT_EQ(error.get_message_id(), 103u) << "the construction's own error";
        EXPECT_EQ(error.get_detail(), u"DRC File");
    }
    EXPECT_EQ(run.access().own_definition(), nullptr);
    EXPECT_THROW(run.device()->establish_all(), HT_Error);
    EXPECT_THROW(run.access().driver.spd_initialize_palette(), HT_Error);
    // Destroyed by the run, once.
}

TEST_F(SettingsIntakeTest, WithoutMemoryForTheDefinition) {
    DeviceRun run(plot());
    run.drive({}, Step::error_handler);
    host_allocator::fail_allocations_of("HT_RASTER_Plotter_Definition");
    expect_intake_error(run);
    EXPECT_EQ(run.access().own_definition(), nullptr);
}

TEST_F(SettingsIntakeTest, BeforeTheErrorHandlerOrWithoutAHostDefinition) {
    DeviceRun run(plot());
    run.drive({}, Step::create);
    // At the create step, before the error handler, any definition is refused; after it, a null
    // one is.
    EXPECT_THROW(run.device()->set_plotter_definition(run.definition().get()), HT_Error);
    run.drive({}, Step::error_handler);
    EXPECT_THROW(run.device()->set_plotter_definition(nullptr), HT_Error);
    EXPECT_EQ(run.access().own_definition(), nullptr);
}

} // namespace
