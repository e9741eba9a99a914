/*
 * Checks open_model_media_database, which builds a path from three parts: the printer driver
 * directory set through platform::set_printer_driver_directory, a version subfolder and the
 * model's file name. SetUp writes the typical fixture database as 3\LXDB2100.CIP under a temporary
 * root. TearDown clears the directory override so later tests see none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/win/printer_driver_directory.h"
#include "plotter_model/model_media_database.h"
#include "tests/support/media_database/fixtures.h"
#include "tests/support/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using F = MediaDatabaseOpenFailure;

class ModelMediaDatabase : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(root.path() / "3");
        ASSERT_TRUE(media_db_builder::build_database(media_db_fixture::typical_database())
                        .write((root.path() / "3" / "LXDB2100.CIP").string()));
    }
    void TearDown() override { platform::set_printer_driver_directory(std::nullopt); }

    MediaDatabaseOpening open_with_folder(std::optional<std::u16string> folder) {
        platform::set_printer_driver_directory(std::move(folder));
        return open_model_media_database(*model_row(0));
    }

    test_support::TempFolder root;
};

TEST_F(ModelMediaDatabase, OpensTheModelsFileInTheVersionSubfolder) {
    const MediaDatabaseOpening opening = open_with_folder(test_support::wide_path(root.path()));
    ASSERT_TRUE(opening.ok()) << media_database_open_failure_name(opening.failure);
    EXPECT_EQ(opening.path, root.path().string() + "\\3\\LXDB2100.CIP");
    // The directory is still set from the first call, but the second model row has no file under
    // the root, so it fails as missing_file.
    EXPECT_EQ(open_model_media_database(*model_row(1)).failure, F::missing_file);
}

TEST_F(ModelMediaDatabase, AFolderTooLongForThePathIsNotInstalledRatherThanMissing) {
    const std::u16string folder = test_support::wide_path(root.path());
    // Separators keep naming the same folder, so only the length differs.
    const auto padded = [&](std::size_t length) {
        return folder + std::u16string(length - folder.size(), u'/');
    };
    // This tail is 15 characters. With MAX_PATH of 260, a 244-character folder gives a
    // 259-character path plus its terminator, which fits; one character more no longer fits.
    const std::size_t name_and_subfolder = std::u16string_view(u"\\3\\LXDB2100.CIP").size();
    struct Case {
        const char* name;
        std::optional<std::u16string> folder;
        F failure;
    };
    const Case cases[] = {
        {"no folder", std::nullopt, F::no_driver_directory},
        {"the whole path just fits", padded(MAX_PATH - 1 - name_and_subfolder), F::none},
        {"no room for the file name", padded(MAX_PATH - name_and_subfolder), F::path_too_long},
        {"no room for the subfolder", padded(MAX_PATH - 2), F::path_too_long},
        {"longer than the folder buffer", padded(MAX_PATH + 40), F::path_too_long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open_with_folder(c.folder).failure, c.failure);
    }
}

} // namespace
