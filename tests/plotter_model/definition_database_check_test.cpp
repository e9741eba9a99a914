/*
 * Checks how building a definition tests the model's media database in the printer driver
 * directory. A database that is missing or unreadable, of format 2.0, or with a version such as
 * 1.9 or not a number makes the build show one error box. The meta capabilities' version text
 * carries whatever of the header could be read. Each Situation prepares the fixture's installation
 * before a build. Between cases the tests reset g_db_warning_shown and restore the driver
 * directory, because a missing database is told only once until a good one is read.
 */
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/win/printer_driver_directory.h"
#include "tests/support/plotter_model/definition_fixture.h"

namespace {

namespace fs = std::filesystem;
using media_db_builder::Database;

const std::u16string not_installed_text = u"The Tessaplot Printer Driver for TK2200 is either not "
                                          u"installed correctly or not installed at all. Please "
                                          u"install.";

// Builds database contents with the given format and version. text15 is fixed, and the code goes
// in text25, which the version text shows in brackets.
Database database_with(std::string format, std::string version, std::string code = "XYZ") {
    Database database;
    database.format_version = std::move(format);
    database.database_version = std::move(version);
    database.text15 = "ABCDEFGH";
    database.text25 = std::move(code);
    return database;
}

// How a test leaves the installation before a definition is built.
using Situation = std::function<void(const plotter_fixture::DriverInstallation&)>;

// Clears the configured driver directory; each test sets it back after every build.
const Situation no_directory = [](const auto&) {
    platform::set_printer_driver_directory(std::nullopt);
};
const Situation no_file = [](const auto& installation) { installation.remove_database(); };
const Situation good = [](const auto& installation) {
    installation.install_database(database_with("3.0", "2.0"));
};
const Situation bad_format = [](const auto& installation) {
    installation.install_database(database_with("2.0", "2.0"));
};

class DatabaseCheckTest : public DefinitionTest {
  protected:
    // Prepares the installation, then builds a definition and returns its version text.
    std::u16string version_text_in(const Situation& situation) {
        situation(installation);
        const auto definition = make_definition();
        return definition->get_meta_capabilities()->get_version_text();
    }
};

TEST_F(DatabaseCheckTest, EachSituationGivesItsBoxesAndVersionText) {
    struct Case {
        const char* name;
        Situation situation;
        std::size_t boxes;
        std::u16string version_text;
    };
    // Cut at 100 bytes, the header still reads but the section table does not. The version shows,
    // yet the box appears.
    const auto truncated_in_section_table = [](const auto& installation) {
        media_db_builder::BuiltDatabase built =
            media_db_builder::build_database(database_with("3.0", "2.5"));
        built.truncate(100);
        installation.install_database(built);
    };
    // Cut at 20 bytes, not even the header reads, so the version text has no header part.
    const auto header_cut_short = [](const auto& installation) {
        media_db_builder::BuiltDatabase built =
            media_db_builder::build_database(database_with("3.0", "2.0"));
        built.truncate(20);
        installation.install_database(built);
    };
    // Without a readable header the version text is 1.23 twice with nothing between. With a header
    // it adds the version, text15 and, when not empty, the code in brackets. A rejected format or
    // version still shows the header's values.
    const Case cases[] = {
        {"no directory", no_directory, 1, u"1.231.23"},
        {"no file", no_file, 1, u"1.231.23"},
        {"good", good, 0, u"1.23 - CLIP DB Version 2.0 ABCDEFGH (XYZ)"},
        {"good without code",
         [](const auto& installation) {
             installation.install_database(database_with("3.0", "2.0", ""));
         },
         0, u"1.23 - CLIP DB Version 2.0 ABCDEFGH"},
        {"format 2.0", bad_format, 1, u"1.23 - CLIP DB Version 2.0 ABCDEFGH (XYZ)"},
        {"version 1.9",
         [](const auto& installation) {
             installation.install_database(database_with("3.0", "1.9"));
         },
         1, u"1.23 - CLIP DB Version 1.9 ABCDEFGH (XYZ)"},
        {"both bad",
         [](const auto& installation) {
             installation.install_database(database_with("2.0", "1.9"));
         },
         1, u"1.23 - CLIP DB Version 1.9 ABCDEFGH (XYZ)"},
        {"version not a number",
         [](const auto& installation) {
             installation.install_database(database_with("3.0", "abc"));
         },
         1, u"1.23 - CLIP DB Version abc ABCDEFGH (XYZ)"},
        {"truncated in the section table", truncated_in_section_table, 1,
         u"1.23 - CLIP DB Version 2.5 ABCDEFGH (XYZ)"},
        {"header cut short", header_cut_short, 1, u"1.231.23"},
        {"a pipe in place of the file",
         [](const auto& installation) {
             installation.remove_database();
             // A FIFO at the database path is not a regular file and counts like a missing one.
             ASSERT_EQ(mkfifo(installation.database_path().c_str(), 0600), 0);
         },
         1, u"1.231.23"},
        {"version read as the C locale reads it",
         [](const auto& installation) {
             // +2. passes as a version the way a C-locale number parse reads it, so no box
             // appears.
             installation.install_database(database_with("3.0", "+2."));
         },
         0, u"1.23 - CLIP DB Version +2. ABCDEFGH (XYZ)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset so that each case's first missing database is told.
        g_db_warning_shown = 0;
        EXPECT_EQ(version_text_in(c.situation), c.version_text);
        ASSERT_EQ(new_boxes(), c.boxes);
        if (c.boxes > 0) {
            const platform::MessageBoxRecord& box = platform::message_boxes().back();
            EXPECT_EQ(box.owner, nullptr);
            EXPECT_EQ(box.text, not_installed_text);
            EXPECT_EQ(box.caption, u"Printing failed.");
            EXPECT_EQ(box.type, MB_ICONERROR);
        }
        // Restores the fixture's directory, which no_directory cleared.
        platform::set_printer_driver_directory(
            test_support::wide_path(installation.driver_directory()));
    }
}

TEST_F(DatabaseCheckTest, AMissingDatabaseIsToldOnceAnUnusableOneEveryTime) {
    struct Sequence {
        const char* name;
        std::vector<Situation> situations;
        std::vector<std::size_t> boxes;
    };
    // A missing database is told once until a good one is read. An unusable one is told every
    // time, and a missing one right after any box is not told again.
    const Sequence sequences[] = {
        {"missing, missing, good, missing", {no_file, no_file, good, no_file}, {1, 0, 0, 1}},
        {"bad, bad", {bad_format, bad_format}, {1, 1}},
        {"bad, missing", {bad_format, no_file}, {1, 0}},
        {"missing, bad", {no_file, bad_format}, {1, 1}},
        {"no directory, good, bad", {no_directory, good, bad_format}, {1, 0, 1}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        g_db_warning_shown = 0;
        std::vector<std::size_t> boxes;
        for (const Situation& situation : sequence.situations) {
            version_text_in(situation);
            boxes.push_back(new_boxes());
            platform::set_printer_driver_directory(
                test_support::wide_path(installation.driver_directory()));
        }
        EXPECT_EQ(boxes, sequence.boxes);
    }
}

TEST_F(DatabaseCheckTest, ChecksTheTK2200DatabaseOfTheVersionSubfolder) {
    const Situation as_it_is = [](const auto&) {};
    good(installation);
    // On NT 4 the database belongs in "2"; the one in "3" does not count.
    platform::set_os_version(2, 4, 0);
    // With major version 4 only subfolder 2 is searched, so the installed database is not found.
    EXPECT_EQ(version_text_in(as_it_is), u"1.231.23");
    EXPECT_EQ(new_boxes(), 1u);

    fs::create_directories(installation.driver_directory() / "2");
    fs::copy_file(installation.database_path(),
                  installation.driver_directory() / "2" / "LXDB2200.CIP");
    EXPECT_EQ(version_text_in(as_it_is), u"1.23 - CLIP DB Version 2.0 ABCDEFGH (XYZ)");
    EXPECT_EQ(new_boxes(), 0u);

    // Another model's database does not stand in for the TK2200's.
    platform::set_os_version(2, 6, 1);
    // After the rename the searched subfolder has no file with the model's database name.
    fs::rename(installation.database_path(),
               installation.database_path().parent_path() / "LXDB2100.CIP");
    EXPECT_EQ(version_text_in(as_it_is), u"1.231.23");
    EXPECT_EQ(new_boxes(), 1u);
}

TEST_F(DatabaseCheckTest, FolderNamesCountAsFarAsCodePage1252CarriesThem) {
    struct Case {
        const char* folder_name;
        std::u16string version_text;
        std::size_t boxes;
    };
    // Every character of the first name exists in code page 1252, so its database is found. The
    // second name has none of its characters there, so that database counts as missing.
    const Case cases[] = {
        {"Pilotes d\u2019impression \u00e9", u"1.23 - CLIP DB Version 2.0 ABCDEFGH (XYZ)", 0},
        {"\u30c9\u30e9\u30a4\u30d0", u"1.231.23", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder_name);
        g_db_warning_shown = 0;
        // Each folder sits beside the fixture's driver directory and gets a subfolder 3 holding a
        // good database.
        const fs::path folder = installation.driver_directory().parent_path() / c.folder_name;
        fs::create_directories(folder / "3");
        platform::set_printer_driver_directory(test_support::wide_path(folder));
        media_db_builder::build_database(database_with("3.0", "2.0"))
            .write((folder / "3" / "LXDB2200.CIP").string());
        EXPECT_EQ(version_text_in([](const auto&) {}), c.version_text);
        EXPECT_EQ(new_boxes(), c.boxes);
    }
}

} // namespace
