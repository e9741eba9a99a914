// The Custom Properties entry of every language build, run by the host
// simulator on the build's own definition: the build's dialog, the
// capabilities of its description file and the items of the plot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/configuration_parts.h"
#include "platform/host/ht_object.h"
#include "platform/win/message_boxes.h"
#include "shared/language_tables.h"
#include "tests/support/plotter_model/printer_driver_folder.h"
#include "tests/support/ui/scripted_user.h"
#include "tools/hostsim/custom_properties.h"
#include "tools/hostsim/language_build_plugin.h"

namespace {

constexpr UINT custom_properties_dialog = 101;

// What OK writes, in its order: every setting the dialog shows but
// "Device_ID".
const std::vector<std::u16string> written_keys = {
    u"Paper_Kind",      u"ClipID",     u"PriorityPicture", u"ClipOptMode",   u"PrintQuality",
    u"ClipPrintMethod", u"ClipRes",    u"PrintQuaDefault", u"ColorMode",     u"SelectedColor",
    u"SelectedMono",    u"ColorMatch", u"StrongColor",     u"StrongCAD",     u"BrightColor",
    u"BrightCAD",       u"BrightMono", u"BrightBkink",     u"PaperHeadEdge", u"DryScan",
    u"DryPage",         u"SaftyLead",  u"CutSpeed",        u"HeadHeight",    u"VacumePrint",
    u"HeadAdjust"};

class CustomPropertiesEntryTest : public testing::TestWithParam<const LanguageBuild*> {
  protected:
    void SetUp() override {
        printers.install_sample_databases();
        platform::clear_message_boxes();
        m_live_objects = host_allocator::live_objects();
    }
    void TearDown() override {
        custom_data_writes::take();
        platform::clear_message_boxes();
        EXPECT_EQ(host_allocator::live_objects(), m_live_objects) << "host objects leaked";
    }

    const LanguageBuild& build() const { return *GetParam(); }

    // A plot on the TK2200's paper source 1 with every setting stored.
    static hostsim::PlotBuilder stored_plot(std::int32_t device_id) {
        hostsim::PlotBuilder plot;
        plot.media_source(u"P1");
        for (const std::u16string& key : written_keys) {
            plot.custom_item(key, 0);
        }
        plot.custom_item(u"Device_ID", device_id);
        return plot;
    }

    // Runs the entry with the script as the user (none for a dialog that
    // ends in its set-up); what it wrote is in
    // `writes`, and the definition's references are as before.
    bool edit(hostsim::PlotBuilder& plot, const dialog_test::Script& script) {
        const hostsim::LanguageBuildPlugin plugin(RSTDV_PLUGIN_DIR, build());
        const HT_Smart_Pointer<HT_Plotter_Definition> definition = plugin.make_definition();
        plot.apply_to(*definition);
        const long references = smart_pointer_pool::reference_count(definition.get());
        dialog_test::ScriptedUser user;
        if (script) {
            user.push(custom_properties_dialog, script);
        }
        custom_data_writes::start();
        const bool confirmed = hostsim::edit_custom_properties(*definition, plot);
        writes = custom_data_writes::take();
        EXPECT_EQ(smart_pointer_pool::reference_count(definition.get()), references);
        return confirmed;
    }

    plotter_fixture::PrinterDriverFolder printers;
    std::vector<custom_data_writes::Write> writes;

  private:
    std::size_t m_live_objects = 0;
};

// The description file declares a capability for every setting the dialog
// shows: OK writes them all, and the plot keeps what was written.
TEST_P(CustomPropertiesEntryTest, OKWritesEverySettingAndThePlotKeepsThem) {
    hostsim::PlotBuilder plot = stored_plot(1);
    ASSERT_TRUE(edit(plot, [](dialog_driver::DialogDriver& driver) {
        driver.select(1007, 1);
        driver.click(1);
    }));
    std::vector<std::u16string> keys;
    for (const custom_data_writes::Write& write : writes) {
        keys.push_back(write.key);
    }
    EXPECT_EQ(keys, written_keys);
    EXPECT_TRUE(platform::message_boxes().empty());

    // The plot's settings now open the dialog as they were left.
    ASSERT_TRUE(edit(plot, [](dialog_driver::DialogDriver& driver) {
        EXPECT_EQ(driver.selected(1007), 1);
        driver.click(1);
    }));
}

TEST_P(CustomPropertiesEntryTest, CancelReportsNoChangeAndWritesNothing) {
    hostsim::PlotBuilder plot = stored_plot(1);
    EXPECT_FALSE(edit(plot, [](dialog_driver::DialogDriver& driver) {
        driver.select(1007, 1);
        driver.press_escape();
    }));
    EXPECT_TRUE(writes.empty());
}

// A list that cannot be built ends the dialog in its set-up: one box, no
// change, nothing written.
TEST_P(CustomPropertiesEntryTest, AListThatCannotBeBuiltEndsTheEntryUnconfirmed) {
    std::filesystem::remove(printers.database_path("LXDB2100.CIP"));
    hostsim::PlotBuilder plot = stored_plot(0);
    EXPECT_FALSE(edit(plot, {}));
    EXPECT_TRUE(writes.empty());
    ASSERT_EQ(platform::message_boxes().size(), 1u);
    const platform::MessageBoxRecord& box = platform::message_boxes()[0];
    EXPECT_NE(box.text.find(u"TK2100"), std::u16string::npos);
    EXPECT_EQ(box.caption, build().tables->texts.caption_printing_failed);
    EXPECT_NE(box.owner, nullptr) << "owned by the dialog";
}

INSTANTIATE_TEST_SUITE_P(AllBuilds, CustomPropertiesEntryTest,
                         testing::ValuesIn(language_builds::all()),
                         [](const auto& info) { return std::string(1, info.param->letter); });

} // namespace
