// Each failure of page end shows its box and takes its course (an exception,
// or the output ended and a return), sends nothing to the plotter output,
// and releases the page, its window and everything it made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/host/ht_exception.h"
#include "platform/text/wide_format.h"
#include "resources/builds/language_build.h"
#include "shared/fixed_texts.h"
#include "shared/language_tables.h"
#include "tests/device/page_end_fixture.h"
#include "tests/support/platform/file_contents.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

namespace {

using namespace page_start_fixture;
namespace fs = std::filesystem;

// What is changed between page start and page end.
enum class Change {
    output_not_open,    // the plotter output reports itself not open
    stream_folder,      // a folder stands where the stream file goes
    no_csc1_table,      // the conversion table file is gone
    refused_csc1_table, // a conversion table whose build fails after its size
    no_ed_table,        // a table file of the job start is gone
    job_folder,         // a folder stands where the job file goes
    no_database,        // the media database is gone
    no_medium,          // the database no longer lists the medium
    no_print_state,     // the medium's print mode has no print state
};

// How page end goes on after the box.
enum class Then { returns, page_end_error, severe_error, colour_warning };

struct FailureCase {
    const char* name;
    Change change;
    const char16_t* box; // null: the generic text; empty: no box
    Then then;
    // Whether the plotter output is expected to be closed exactly once: true for the cases that
    // end the output and return.
    bool output_ended;
};

// Used by GoogleTest to print a parameter in failure messages, so the case name is shown instead
// of raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class PageEndFailureTest : public PageEndTest, public testing::WithParamInterface<FailureCase> {
  protected:
    // The model 2100 database with pass-through tables is the starting point that the medium and
    // print-state changes edit before installing it again.
    static media_db_builder::Database database() {
        return sample_data::sample_database(2100, sample_data::SampleTables::pass_through);
    }

    // Runs between drawing the page and page end, so each change affects only the files and data
    // that page end reads.
    void change(Change what) {
        switch (what) {
        // Nothing to change here: the plotter output is set to report itself not open before the
        // run starts.
        case Change::output_not_open:
            break;
        case Change::stream_folder:
            fs::create_directory(temp_file("Vral", "dat"));
            break;
        case Change::no_csc1_table:
            fs::remove(temp_file("csc1", "tbl"));
            break;
        case Change::refused_csc1_table: {
            // Builds the same equal-nodes table as the conversion test, whose size query succeeds
            // but whose build fails, and writes it over the page's table file.
            Csc1TableContent equal_nodes = csc1_make_content(5, false, Csc1GridKind::identity);
            equal_nodes.nodes[1][2] = equal_nodes.nodes[1][1];
            const std::vector<std::uint8_t> table = csc1_encode_table(equal_nodes);
            test_support::write_file(temp_file("csc1", "tbl").string(),
                                     std::string(table.begin(), table.end()));
            break;
        }
        case Change::no_ed_table:
            fs::remove(temp_file("ed", "tbl"));
            break;
        case Change::job_folder:
            fs::create_directory(temp_file("JXMB", "dat"));
            break;
        case Change::no_database:
            fs::remove(database_path(2100));
            break;
        // Removes the plain medium's record, so the database still opens but no longer lists the
        // medium.
        case Change::no_medium: {
            media_db_builder::Database changed = database();
            std::erase_if(changed.records, [](const media_db_builder::MediaRecord& record) {
                return record.id == plain_medium;
            });
            install(2100, changed);
            break;
        }
        case Change::no_print_state: {
            media_db_builder::Database changed = database();
            for (media_db_builder::PriorityEntry& entry :
                 record_of(changed, plain_medium).entries) {
                // Sets print_state to 0 at mode 2, level 1 of every priority entry of the plain
                // medium, so every path to that print state meets a zero.
                entry.mode(2).level(1).print_state = 0;
            }
            install(2100, changed);
            break;
        }
        }
    }
};

TEST_P(PageEndFailureTest, ShowsItsBoxSendsNothingAndReleasesThePage) {
    const FailureCase& failure = GetParam();
    if (failure.change == Change::output_not_open) {
        // Set before DeviceRun is made, so the output is already not open when page end first uses
        // it.
        plotter_output::arm({.not_open = true});
    }
    DeviceRun run(end_plot(colour_rgb, 0));
    // Wrapped in a lambda so that each Then branch can run it directly or inside
    // expect_device_error.
    auto plot = [&] {
        plot_page(run, [&](DeviceRun& started) {
            // The job must have started cleanly, otherwise a failure would come from page start
            // and not page end.
            ASSERT_EQ(started.access().job_ok(), 1);
            page_end_fixture::Drawn_Page page(started);
            page.rectangle(0, 0, page.W, 10);
            // The change comes after drawing, so drawing and page start saw a working setup.
            change(failure.change);
        });
    };
    // Each expected error must name end_picture as the place where it was raised.
    const std::u16string_view location = method_label::end_picture;
    switch (failure.then) {
    case Then::returns:
        plot();
        break;
    case Then::page_end_error:
        // HT_Error 104 names m_plotter_io. The severe error (102) and the colour warning (107)
        // name nothing.
        expect_device_error<HT_Error>(plot, 104, location, u"m_plotter_io");
        break;
    case Then::severe_error:
        expect_device_error<HT_Severe_Error>(plot, 102, location, u"");
        break;
    case Then::colour_warning:
        expect_device_error<HT_Warning>(plot, 107, location, u"");
        break;
    }

    const std::vector<platform::MessageBoxRecord> boxes = page_boxes();
    // An empty text means no box is expected. A null pointer means the generic driver-error box
    // for model TK2100.
    if (failure.box != nullptr && *failure.box == u'\0') {
        EXPECT_TRUE(boxes.empty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        const SharedTexts& texts = language_build().tables->texts;
        const bool generic = failure.box == nullptr;
        EXPECT_EQ(boxes[0].text,
                  generic ? platform::format_wide(texts.driver_error, {u"TK2100"}) : failure.box);
        EXPECT_EQ(boxes[0].caption, generic ? texts.caption_printing_failed : u"Debug");
        EXPECT_EQ(boxes[0].type, MB_ICONERROR);
        EXPECT_EQ(boxes[0].owner, nullptr);
    }

    // No failure may send any byte to the plotter output.
    EXPECT_TRUE(run.plotter_output()->bytes.empty());
    const std::vector<plotter_output::Call>& calls = run.plotter_output()->calls;
    // Close is counted, not just looked for, so that closing twice also fails.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), plotter_output::Call::close),
              failure.output_ended ? 1 : 0);
    // Whatever the failure, the page image and the job status must both be released.
    EXPECT_EQ(run.access().page_image().m_image, nullptr);
    EXPECT_EQ(run.access().job_status(), nullptr);
    const auto count = [&](platform::ProgressBarChange::Kind kind) {
        return std::count_if(bar_changes.begin(), bar_changes.end(),
                             [&](const auto& change) { return change.kind == kind; });
    };
    // Each progress window created during the page must also have been destroyed.
    EXPECT_EQ(count(platform::ProgressBarChange::Kind::destroyed),
              count(platform::ProgressBarChange::Kind::created))
        << "no window stays open";
}

// The lambda gives each instance the case name, so a failure is reported as, for example,
// Failures/PageEndFailureTest.ShowsItsBoxSendsNothingAndReleasesThePage/MediumGone.
INSTANTIATE_TEST_SUITE_P(
    Failures, PageEndFailureTest,
    testing::Values(
        FailureCase{"OutputNotOpen", Change::output_not_open, u"", Then::page_end_error, false},
        FailureCase{"StreamFileCannotBeOpened", Change::stream_folder, u"(StreamFile)fopen() error",
                    Then::returns, true},
        FailureCase{"ConversionTableMissing", Change::no_csc1_table, u"hbc2_create_csc1 error",
                    Then::colour_warning, false},
        FailureCase{"ConversionTableRefusedByItsBuild", Change::refused_csc1_table,
                    u"hbc2_create_csc1 error", Then::colour_warning, false},
        FailureCase{"JobStartLacksATable", Change::no_ed_table, u"VRALG_SendJobStart() error",
                    Then::returns, true},
        FailureCase{"JobFileCannotBeWritten", Change::job_folder, u"VRALG_CreateJobFile() error",
                    Then::returns, true},
        FailureCase{"DatabaseGone", Change::no_database, nullptr, Then::page_end_error, false},
        FailureCase{"MediumGone", Change::no_medium, nullptr, Then::page_end_error, false},
        FailureCase{"PrintModeWithoutState", Change::no_print_state, nullptr, Then::severe_error,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
