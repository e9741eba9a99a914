/*
 * Tests open_media_database and open_media_database_at, which join a folder and a backslash-led
 * file name into a path, read and check the database header, and load the whole image. Each
 * failure must give one MediaDatabaseOpenFailure reason, say whether the header was read, give no
 * image and still report the path. The fixture writes builder output into a temporary folder under
 * the name the driver asks for. Further tests cover the noted descriptor shortage, C-locale
 * version reading and the path length limit.
 */
#include "media_database/clip3_loader.h"
#include "media_database/clip3_queries.h"
#include "media_database/media_database_open.h"
#include "platform/win/descriptor_shortages.h"
#include "tests/support/media_database/fixtures.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace media_db_builder;
using namespace media_db_fixture;
using F = MediaDatabaseOpenFailure;

// Joined to the folder by plain concatenation, as the expected paths below show.
constexpr const char* file_name = "\\LXDB2200.CIP";

// Starts from the typical database so only the two version strings differ.
Database with_versions(std::string format, std::string version) {
    Database database = typical_database();
    database.format_version = std::move(format);
    database.database_version = std::move(version);
    return database;
}

void write_database(const BuiltDatabase& built, const fs::path& file) {
    ASSERT_TRUE(built.write(file.string()));
}

class MediaDatabaseOpen : public testing::Test {
  protected:
    std::string folder() const { return root.path().string(); }
    fs::path file() const { return root.path() / "LXDB2200.CIP"; }
    void install(const BuiltDatabase& built) const { write_database(built, file()); }

    test_support::TempFolder root;
};

TEST_F(MediaDatabaseOpen, EachFailureGivesItsReasonAndNoImage) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> situation;
        F failure;
        bool header_read;
    };
    const auto built_with = [](std::string format, std::string version) {
        return [=](const fs::path& file) {
            write_database(build_database(with_versions(format, version)), file);
        };
    };
    const auto damaged = [](std::uint64_t length) {
        return [=](const fs::path& file) {
            BuiltDatabase built = build_database(typical_database());
            built.truncate(length);
            write_database(built, file);
        };
    };
    // The cases show the order of checks: a wrong format wins over an old version, and an old
    // version is reported even for a file cut at 100 bytes, which would otherwise be not loadable.
    // header_read is false only for missing files, empty files and cuts inside the header.
    const Case cases[] = {
        {"no file", [](const fs::path&) {}, F::missing_file, false},
        {"a folder of that name", [](const fs::path& file) { fs::create_directory(file); },
         F::missing_file, false},
        // Opening a pipe for reading would wait for a writer.
        {"a pipe of that name",
         [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, F::missing_file,
         false},
        {"an empty file", [](const fs::path& file) { std::ofstream{file}; }, F::unreadable_header,
         false},
        {"a header cut short", damaged(20), F::unreadable_header, false},
        {"cut in the section table", damaged(100), F::not_loadable, true},
        {"cut near its end", damaged(build_database(typical_database()).bytes.size() - 10),
         F::not_loadable, true},
        {"format 2.9", built_with("2.9", "2.1"), F::wrong_format, true},
        {"format 2.9 and version 1.9", built_with("2.9", "1.9"), F::wrong_format, true},
        {"version 1.9", built_with("3.0", "1.9"), F::old_version, true},
        {"version 1.9 and cut short",
         [](const fs::path& file) {
             BuiltDatabase built = build_database(with_versions("3.0", "1.9"));
             built.truncate(100);
             write_database(built, file);
         },
         F::old_version, true},
        {"version abc", built_with("3.0", "abc"), F::old_version, true},
        {"version nan", built_with("3.0", "nan"), F::old_version, true},
        {"version -3.", built_with("3.0", "-3."), F::old_version, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One temporary folder serves every case, so whatever the previous situation left, file,
        // folder or pipe, is removed first.
        fs::remove_all(file());
        c.situation(file());
        const MediaDatabaseOpening opening = open_media_database(folder(), file_name);
        EXPECT_EQ(opening.failure, c.failure) << media_database_open_failure_name(opening.failure);
        EXPECT_EQ(opening.header_read, c.header_read);
        EXPECT_FALSE(opening.image);
        // The path is reported even on failure.
        EXPECT_EQ(opening.path, folder() + file_name);
    }
}

TEST_F(MediaDatabaseOpen, AMissingFolderIsAMissingFile) {
    // A folder that does not exist counts the same as an absent file.
    const MediaDatabaseOpening opening = open_media_database(folder() + "\\gone", file_name);
    EXPECT_EQ(opening.failure, F::missing_file);
}

// A database that finds no descriptor left is opened through the platform's
// file layer, which notes the shortage for a host program to name the limit
// of open files: the driver itself only learns that it could not open it.
TEST_F(MediaDatabaseOpen, ADatabaseWithoutADescriptorLeftIsNotedAsTheLimitOfOpenFiles) {
    install(build_database(typical_database()));
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            // Exit code 255 means the setup call failed, kept apart from 1, which means the open
            // did not end as missing_file with exactly one shortage recorded as EMFILE.
            if (!test_support::keep_standard_streams_with_room_for(0)) {
                return 255;
            }
            platform::reset_descriptor_shortages();
            const MediaDatabaseOpening opening = open_media_database(folder(), file_name);
            const bool noted = opening.failure == F::missing_file &&
                               platform::descriptor_shortages() == 1 &&
                               platform::last_descriptor_shortage() == EMFILE;
            return noted ? 0 : 1;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
}

TEST_F(MediaDatabaseOpen, VersionsReadAsTheCLocaleReadsThem) {
    // Each accepted string reads as 2.0 or more under C-locale parsing: a leading space, a plus
    // sign, no digits after the point, an exponent and infinity all pass.
    for (const char* version : {"2.0", " 2.0", "+2.", "2.1", "9.9", "1e1", "inf"}) {
        SCOPED_TRACE(version);
        install(build_database(with_versions("3.0", version)));
        const MediaDatabaseOpening opening = open_media_database(folder(), file_name);
        EXPECT_EQ(opening.failure, F::none) << media_database_open_failure_name(opening.failure);
    }
    MediaDatabaseInfo info{};
    // "1,9" stops at the comma and reads as 1, since the C locale's decimal point is '.'; the
    // empty string and "x2" give no number.
    for (const char* version : {"1.9", "1,9", "", "x2"}) {
        SCOPED_TRACE(version);
        // Only the characters are copied; the terminator comes from info being zeroed before each
        // string.
        std::copy_n(version, std::char_traits<char>::length(version), info.database_version);
        EXPECT_FALSE(media_database_version_supported(info));
        info = MediaDatabaseInfo{};
    }
}

TEST_F(MediaDatabaseOpen, GivesTheWholeImageWithItsHeaderAndPath) {
    install(build_database(typical_database()));
    const std::string path = folder() + file_name;
    const MediaDatabaseOpening opening = open_media_database(folder(), file_name);
    ASSERT_TRUE(opening.ok());
    ASSERT_TRUE(opening.image);
    // The loader called with a null buffer gives the image size, which the opened image must
    // match.
    EXPECT_EQ(opening.image.size(), clip3LoadDatabase(path.c_str(), nullptr));
    EXPECT_EQ(opening.path, path);
    EXPECT_TRUE(opening.header_read);
    EXPECT_STREQ(opening.info.database_version, "2.1");
    EXPECT_EQ(clip3CountMedia(opening.image.get()), 5);

    // Opening the reported path again gives a separate image of the same size.
    const MediaDatabaseOpening again = open_media_database_at(opening.path);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.image.size(), opening.image.size());
    EXPECT_NE(again.image.get(), opening.image.get());
}

TEST_F(MediaDatabaseOpen, PathsAreBoundedByTheDriverPathBuffer) {
    const std::string name = file_name;
    // Padding the folder with separators keeps it naming the same folder.
    const auto padded_folder = [&](std::size_t path_length) {
        // Adds enough '/' to make folder plus name exactly path_length characters.
        return folder() + std::string(path_length - folder().size() - name.size(), '/');
    };
    install(build_database(typical_database()));
    // A path of capacity - 1 characters fits with its terminator; one more is refused as
    // path_too_long, with no path reported.
    EXPECT_TRUE(open_media_database(padded_folder(media_database_path_capacity - 1), name).ok());
    const MediaDatabaseOpening too_long =
        open_media_database(padded_folder(media_database_path_capacity), name);
    EXPECT_EQ(too_long.failure, F::path_too_long);
    EXPECT_TRUE(too_long.path.empty());
}

} // namespace
