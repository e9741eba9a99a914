/*
 * Checks FindFirstFileW, FindClose and DeleteFileW against a temporary folder. A search by exact
 * name finds only a regular file or a link to one, and a star in the name is a plain character.
 * The file size comes back in two 32-bit halves, and each search handle closes once. TearDown
 * requires platform::open_file_searches() to be zero after every test, so a test that leaves a
 * search open fails there. Paths are built by path_of with the driver's backslash separator.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/win/files.h"
#include "tests/support/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the file holds all size bytes before
// any search sees it.
void write_test_file(const fs::path& folder, const std::string& name, std::size_t size) {
    std::ofstream(folder / name, std::ios::binary) << std::string(size, 'x');
}

class FileSearchTest : public testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(platform::open_file_searches(), 0u); }

    // The wide path of a name in the folder, with the driver's separator.
    std::u16string path_of(const std::string& name) const {
        return test_support::wide_path(folder.path()) + u"\\" + test_support::wide_path(name);
    }

    test_support::TempFolder folder;
};

TEST_F(FileSearchTest, FindsOnlyARegularFileOfExactlyThatName) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> make;
        std::string looked_for;
        bool found;
    };
    const Case cases[] = {
        {"a file", [](const fs::path& f) { write_test_file(f, "csc1.dat", 3); }, "csc1.dat", true},
        {"no file", [](const fs::path&) {}, "ed.tbl", false},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "sub"); }, "sub", false},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "pipe").c_str(), 0600), 0); },
         "pipe", false},
        {"no wildcards", [](const fs::path& f) { write_test_file(f, "index.tbl", 1); }, "index.*",
         false},
        {"a star is a character", [](const fs::path& f) { write_test_file(f, "a*b", 1); }, "a*b",
         true},
        {"a link to a file",
         [](const fs::path& f) {
             write_test_file(f, "target", 1);
             fs::create_symlink(f / "target", f / "link");
         },
         "link", true},
        {"a non-Latin name", [](const fs::path& f) { write_test_file(f, "\u8868.tbl", 1); },
         "\u8868.tbl", true},
    };
    // All cases share the fixture's one folder, so earlier cases' entries are still present. Each
    // looked-for name differs from every other case's entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(folder.path());
        WIN32_FIND_DATAW data{};
        const HANDLE search = FindFirstFileW(path_of(c.looked_for).c_str(), &data);
        // An ASSERT, because using data or closing the handle after a wrong outcome would be
        // meaningless.
        ASSERT_EQ(search != INVALID_HANDLE_VALUE, c.found);
        if (c.found) {
            // For the link case the name found is the link's own name, not its target's.
            EXPECT_EQ(std::u16string(data.cFileName), test_support::wide_path(c.looked_for));
            EXPECT_EQ(FindClose(search), TRUE);
        } else {
            // A folder, a pipe, a missing name and a wildcard that matches nothing all fail alike
            // with ERROR_FILE_NOT_FOUND.
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        }
    }
}

TEST_F(FileSearchTest, ReportsTheSizeAndClosesEachSearchOnce) {
    write_test_file(folder.path(), "csc1.tbl", 1234);
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(path_of("csc1.tbl").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // 1234 fits in the low 32 bits, so the high half is 0.
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(platform::open_file_searches(), 1u);
    EXPECT_EQ(FindClose(search), TRUE);
    // A second close of the same handle fails, as does closing INVALID_HANDLE_VALUE.
    EXPECT_EQ(FindClose(search), FALSE);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
    // A null data pointer fails the search and opens none, which keeps TearDown's count at zero.
    EXPECT_EQ(FindFirstFileW(path_of("csc1.tbl").c_str(), nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(FileSearchTest, DeletesAFileOrALinkButNeitherAFolderNorWhatALinkNames) {
    write_test_file(folder.path(), "ed.tbl", 2);
    write_test_file(folder.path(), "target", 1);
    fs::create_symlink(folder.path() / "target", folder.path() / "ed.dat");
    fs::create_directory(folder.path() / "sub");

    EXPECT_EQ(DeleteFileW(path_of("ed.tbl").c_str()), TRUE);
    EXPECT_FALSE(fs::exists(folder.path() / "ed.tbl"));
    // Deleting the link ed.dat removes only the link; its target stays.
    EXPECT_EQ(DeleteFileW(path_of("ed.dat").c_str()), TRUE);
    EXPECT_FALSE(fs::is_symlink(folder.path() / "ed.dat"));
    EXPECT_TRUE(fs::exists(folder.path() / "target"));

    // A name already deleted gives ERROR_FILE_NOT_FOUND. A folder gives ERROR_ACCESS_DENIED and is
    // left in place.
    EXPECT_EQ(DeleteFileW(path_of("ed.tbl").c_str()), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeleteFileW(path_of("sub").c_str()), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(folder.path() / "sub"));
}

} // namespace
