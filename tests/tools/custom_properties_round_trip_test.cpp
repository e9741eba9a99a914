// From the Custom Properties dialog to a printed page: every choice the
// dialog offers on the sample databases, confirmed with OK, taken in by the
// device and printed on one small page without a complaint, as a job the
// job inspector accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ht_object.h"
#include "platform/host/ht_plotter_io.h"
#include "platform/win/message_boxes.h"
#include "platform/win/temp_path.h"
#include "resources/builds/language_build.h"
#include "shared/custom_keys.h"
#include "shared/language_tables.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/printer_driver_folder.h"
#include "tests/support/ui/scripted_user.h"
#include "tools/hostsim/custom_properties.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/sample_data/sample_databases.h"
#include "ui/resource_ids.h"

namespace {

using dialog_driver::DialogDriver;

// A plot configuration: the printer model, the host's paper source and the
// resolution-colour-memory entry of the description file with one of its
// resolutions.
struct Plot {
    std::string name;
    std::int32_t device_id;
    const char16_t* media_source;
    int entry;
    int resolution;
};

void PrintTo(const Plot& plot, std::ostream* out) {
    *out << plot.name;
}

// A choice in the dialog's lists; -1 where a list is empty.
struct Choice {
    int medium;
    int priority;
    int quality;
    int color_mode;
};

// Indexes 0 to n-1 of a list the user can open, or just -1 when it is
// disabled and empty.
std::vector<int> entries_of(const DialogDriver& driver, int list) {
    if (!driver.enabled(list)) {
        return {-1};
    }
    std::vector<int> indexes;
    for (int index = 0; index < static_cast<int>(driver.items(list).size()); ++index) {
        indexes.push_back(index);
    }
    return indexes;
}

void select_if_any(DialogDriver& driver, int list, int index) {
    if (index >= 0) {
        driver.select(list, index);
    }
}

// Selects the entry unless it is selected already.
void make_selected(DialogDriver& driver, int list, int index) {
    if (index >= 0 && driver.selected(list) != index) {
        driver.select(list, index);
    }
}

class CustomPropertiesRoundTripTest : public testing::TestWithParam<Plot> {
  protected:
    static void SetUpTestSuite() {
        plugin = std::make_unique<hostsim::LanguageBuildPlugin>(RSTDV_PLUGIN_DIR,
                                                                language_builds::english);
    }
    static void TearDownTestSuite() { plugin.reset(); }

    void SetUp() override {
        // The plot's model and the TK2200, whose database every definition
        // checks.
        for (const int model : {2100 + 100 * GetParam().device_id, 2200}) {
            printers.install(sample_data::sample_database_file_name(model),
                             sample_data::built_sample_database(model));
        }
        // Page start writes the page's colour tables there; tests running
        // side by side must not share them.
        platform::set_temp_folder(temp.path() / "user");
        plotter_output::reset();
        platform::clear_message_boxes();
        m_live_objects = host_allocator::live_objects();
        definition = plugin->make_definition();
        stored_plot.media_source(GetParam().media_source)
            .select(GetParam().entry, GetParam().resolution);
        // The plot holds an item for every setting of the driver's own.
        for (const char16_t* key : CustomKeyTable) {
            if (!std::u16string_view(key).starts_with(u"RASTER_")) {
                stored_plot.custom_item(key, 0);
            }
        }
        stored_plot.custom_item(u"Device_ID", GetParam().device_id);
    }
    void TearDown() override {
        platform::set_temp_folder(std::nullopt);
        definition.release();
        plotter_output::reset();
        platform::clear_message_boxes();
        EXPECT_EQ(host_allocator::live_objects(), m_live_objects) << "host objects leaked";
    }

    // Every combination of entries the dialog offers, as a user finds them
    // by going through the lists in order.
    std::vector<Choice> offered_choices() {
        std::vector<Choice> choices;
        hostsim::PlotBuilder plot = stored_plot;
        plot.apply_to(*definition);
        dialog_test::ScriptedUser user;
        user.push(IDD_CUSTOM_SETTINGS, [&](DialogDriver& d) {
            for (const int medium : entries_of(d, IDC_MEDIA_TYPE)) {
                select_if_any(d, IDC_MEDIA_TYPE, medium);
                for (const int priority : entries_of(d, IDC_PRINT_PRIORITY)) {
                    select_if_any(d, IDC_PRINT_PRIORITY, priority);
                    for (const int quality : entries_of(d, IDC_PRINT_QUALITY)) {
                        select_if_any(d, IDC_PRINT_QUALITY, quality);
                        for (const int color_mode : entries_of(d, IDC_COLOR_MODE)) {
                            select_if_any(d, IDC_COLOR_MODE, color_mode);
                            choices.push_back({medium, priority, quality, color_mode});
                        }
                    }
                }
            }
            d.press_escape();
        });
        EXPECT_FALSE(hostsim::edit_custom_properties(*definition, plot));
        return choices;
    }

    // Confirms the choice in the dialog and prints one page with what the
    // dialog stored. The dialog opens with the choice confirmed before, so
    // the user changes only what differs.
    void print_with(const Choice& choice) {
        stored_plot.apply_to(*definition);
        {
            dialog_test::ScriptedUser user;
            user.push(IDD_CUSTOM_SETTINGS, [&](DialogDriver& d) {
                make_selected(d, IDC_MEDIA_TYPE, choice.medium);
                make_selected(d, IDC_PRINT_PRIORITY, choice.priority);
                make_selected(d, IDC_PRINT_QUALITY, choice.quality);
                make_selected(d, IDC_COLOR_MODE, choice.color_mode);
                d.click(IDOK);
            });
            ASSERT_TRUE(hostsim::edit_custom_properties(*definition, stored_plot));
        }
        hostsim::HostRun run(plugin->device_creator(), definition);
        run.drive({hostsim::Page{}});
        // Page start opens the plotter output only for a page it accepts, and
        // page end sends it a whole job.
        const std::vector<plotter_output::Call>& calls = run.plotter_output()->calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), plotter_output::Call::page_start), 1);
        const jobcheck::DecodedJob job = jobcheck::decode_job(run.plotter_output()->bytes);
        EXPECT_TRUE(job.valid()) << job.violation;
        plotter_output::reset();
    }

    static inline std::unique_ptr<hostsim::LanguageBuildPlugin> plugin;
    plotter_fixture::PrinterDriverFolder printers;
    test_support::TempFolder temp;
    hostsim::PlotBuilder stored_plot;
    HT_Smart_Pointer<HT_Plotter_Definition> definition;

  private:
    std::size_t m_live_objects = 0;
};

TEST_P(CustomPropertiesRoundTripTest, EveryChoiceOfTheDialogPrints) {
    const std::vector<Choice> choices = offered_choices();
    ASSERT_FALSE(choices.empty());
    for (const Choice& choice : choices) {
        SCOPED_TRACE(testing::Message()
                     << "medium " << choice.medium << ", priority " << choice.priority
                     << ", quality " << choice.quality << ", colour mode " << choice.color_mode);
        print_with(choice);
        for (const platform::MessageBoxRecord& box : platform::message_boxes()) {
            ADD_FAILURE() << "a box: " << std::string(box.text.begin(), box.text.end());
        }
        platform::clear_message_boxes();
        if (HasFailure()) {
            return;
        }
    }
}

// Each model's sample database in a paper source that lists all its media; the
// colour, grey and monochrome entries of the description file at 300 and
// 600 dpi.
std::vector<Plot> plots() {
    struct Source {
        const char* name;
        std::int32_t device_id;
        const char16_t* media_source;
    };
    struct Entry {
        const char* name;
        int entry;
    };
    std::vector<Plot> all;
    for (const Source& source :
         {Source{"TK2100", 0, u"P1"}, Source{"TK2200", 1, u"P1"}, Source{"TK2300", 2, u"P0"}}) {
        for (const Entry& entry : {Entry{"Color", 0}, Entry{"Grey", 2}, Entry{"Monochrome", 4}}) {
            for (const int resolution : {0, 1}) {
                all.push_back({std::string(source.name) + "_" + entry.name +
                                   (resolution == 0 ? "_300" : "_600"),
                               source.device_id, source.media_source, entry.entry, resolution});
            }
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(SampleDatabases, CustomPropertiesRoundTripTest, testing::ValuesIn(plots()),
                         [](const auto& info) { return info.param.name; });

} // namespace
