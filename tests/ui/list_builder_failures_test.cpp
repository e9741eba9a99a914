// A media database that cannot be used fails every list builder the same
// way: one not-installed box owned by the dialog, the dialog ended with
// IDCANCEL, the result 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/printer_driver_directory.h"
#include "platform/win/window_manager.h"
#include "tests/ui/list_builder_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace list_fixture;
namespace fs = std::filesystem;

using Builder = std::int32_t (CDlgCustomSettings::*)(const std::u16string&);

// One list builder to run: a label for SCOPED_TRACE and a pointer to the CDlgCustomSettings
// member, which takes the not-installed message.
struct BuilderCase {
    const char* name;
    Builder builder;
};

// Every failure case is run against each of these four builders.
const BuilderCase builders[] = {
    {"media", &CDlgCustomSettings::FillMediaTypeList},
    {"priority", &CDlgCustomSettings::FillPrintPriorityList},
    {"quality", &CDlgCustomSettings::FillPrintQualityList},
    {"colour mode", &CDlgCustomSettings::FillColorModeList},
};

// A single medium 101 named "A" offering one priority entry with key 2 and flags 1 | 8. Each
// failure case starts from this database and then spoils it.
media_db_builder::Database usable_database() {
    return database_of({with_entries(medium(101, "A"), {entry(2, 1 | 8)})});
}

class ListBuilderFailureTest : public ListBuilderTest {
  protected:
    // Runs the builder on a dialog whose media list holds a medium, as it
    // does when the set-up comes to the other lists.
    void expect_failure(const BuilderCase& builder, std::int32_t device_id,
                        const std::u16string& model_name) {
        SCOPED_TRACE(builder.name);
        // Boxes left by earlier runs are cleared, so the check for exactly one box below counts
        // only this run.
        platform::clear_message_boxes();
        BuilderHarness dialog;
        dialog.m_device_id = device_id;
        // Medium 101 is the stored choice and is in usable_database, so the failure comes from the
        // file and not from the choice.
        dialog.m_clip_id = 101;
        dialog.m_clip_opt_mode = 2;
        dialog.m_color_depth = 4;
        dialog.m_dpi = {300, 300};
        // Starts at -5, so a builder that never ran, or never stored its result, fails the check
        // for 0.
        std::int32_t result = -5;
        EXPECT_EQ(run_ending_in_set_up(dialog,
                                       [&](BuilderHarness& d) {
                                           // One item is put in the media list first. With an
                                           // empty media list the priority builder returns -1
                                           // without a box (see print_priority_list_test), so the
                                           // item makes each builder take the database path.
                                           SendDlgItemMessageW(d.window, IDC_MEDIA_TYPE,
                                                               CB_ADDSTRING, 0,
                                                               reinterpret_cast<LPARAM>(u"A"));
                                           // Calls the builder through the pointer to member on
                                           // the harness.
                                           result = (d.*builder.builder)(d.NotInstalledMessage());
                                       }),
                  IDCANCEL);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(platform::message_boxes().size(), 1u);
        const platform::MessageBoxRecord& box = platform::message_boxes()[0];
        // The box must be owned by the dialog window, which OnInitDialog stored before running the
        // builders.
        EXPECT_EQ(box.owner, dialog.window);
        EXPECT_EQ(box.caption, u"Printing failed.");
        EXPECT_EQ(box.type, MB_ICONERROR);
        EXPECT_EQ(box.text, u"The Tessaplot Printer Driver for " + model_name +
                                u" is either not installed correctly or not installed at all. "
                                u"Please install.");
    }
};

// The model 0 database written after a change to it or to its bytes.
std::function<void(const fs::path&)>
installed(const std::function<void(media_db_builder::Database&)>& change_database,
          const std::function<void(media_db_builder::BuiltDatabase&)>& change_bytes = {}) {
    // Both functions are captured by copy. The returned callable runs later, inside the test loop,
    // after the arguments passed here are gone.
    return [=](const fs::path& file) {
        media_db_builder::Database database = usable_database();
        change_database(database);
        media_db_builder::BuiltDatabase built = media_db_builder::build_database(database);
        if (change_bytes) {
            change_bytes(built);
        }
        // The old file is removed before the changed database is written in its place.
        fs::remove(file);
        ASSERT_TRUE(built.write(file.string()));
    };
}

TEST_F(ListBuilderFailureTest, UnusableDatabasesFailEveryBuilder) {
    struct Failure {
        const char* name;
        std::function<void(const fs::path&)> arrange;
    };
    // Leaves the database as it is, so only the byte change applies.
    const auto as_built = [](media_db_builder::Database&) {};
    const std::vector<Failure> failures = {
        {"missing folder",
         [](const fs::path&) { platform::set_printer_driver_directory(std::nullopt); }},
        {"missing file", [](const fs::path& file) { fs::remove(file); }},
        {"folder in place of the file",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         }},
        {"truncated file", installed(as_built,
                                     [](media_db_builder::BuiltDatabase& built) {
                                         // Cuts the built bytes to half their size.
                                         built.truncate(built.bytes.size() / 2);
                                     })},
        {"empty file",
         installed(as_built, [](media_db_builder::BuiltDatabase& built) { built.truncate(0); })},
        {"wrong version", installed([](media_db_builder::Database& database) {
             database.database_version = "1.9";
         })},
        {"wrong format",
         installed([](media_db_builder::Database& database) { database.format_version = "2.0"; })},
    };
    // Only model 0's file is spoiled, so each message names model TK2100.
    const fs::path file = printers.database_path("LXDB2100.CIP");
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        for (const BuilderCase& builder : builders) {
            // remove_all also deletes the directory that the folder case leaves in place of the
            // file.
            fs::remove_all(file);
            // Reinstalls the usable database for all models, so each builder starts from the same
            // files before the case spoils one.
            install(usable_database());
            failure.arrange(file);
            expect_failure(builder, 0, u"TK2100");
            // Restores the driver folder that the missing-folder case cleared, so the next run
            // finds its files again.
            platform::set_printer_driver_directory(test_support::wide_path(printers.directory()));
        }
    }
}

TEST_F(ListBuilderFailureTest, ModelOutsideTheTableFailsWithoutAModelName) {
    install(usable_database());
    for (const BuilderCase& builder : builders) {
        // The other tests use models 0 to 2. These ids lie outside them, and the message is
        // expected with an empty model name.
        for (const std::int32_t device_id : {3, -1, 70000}) {
            expect_failure(builder, device_id, u"");
        }
    }
}

} // namespace
