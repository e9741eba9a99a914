// A file written anew through the file layer replaces what stands at its
// name, as on Windows, and never writes through a link.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/win/files.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// These bytes are written at the name or outside before the open; a file outside must still hold
// them afterwards.
constexpr const char* earlier_bytes = "earlier";

// Opens the file for writing anew by the wide or the native path.
using Opener = std::function<std::FILE*(const fs::path& path, const char* mode)>;

// _wfopen takes a UTF-16 mode, so the narrow mode is widened one char at a time, which keeps plain
// ASCII mode letters as they were.
std::FILE* open_by_wide_path(const fs::path& path, const char* mode) {
    const std::string narrow(mode);
    return _wfopen(test_support::wide_path(path).c_str(),
                   std::u16string(narrow.begin(), narrow.end()).c_str());
}

std::FILE* open_by_native_path(const fs::path& path, const char* mode) {
    return platform::open_native_file(path.c_str(), mode);
}

TEST(FileCreationTest, AFileWrittenAnewReplacesAFileOrALinkAtItsNameAndNeverFollowsIt) {
    // make builds what stands at the name. outside_exists tells whether the file outside must keep
    // earlier_bytes, or whether nothing may appear there.
    struct Case {
        const char* name;
        // Puts something at the name; the file outside is made only when a
        // case says so.
        std::function<void(const fs::path& name, const fs::path& outside)> make;
        bool outside_exists;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}, false},
        {"an earlier file",
         [](const fs::path& name, const fs::path&) {
             test_support::write_file(name.string(), earlier_bytes);
         },
         false},
        {"a second name of a file outside",
         [](const fs::path& name, const fs::path& outside) {
             test_support::write_file(outside.string(), earlier_bytes);
             // With a hard link, name and outside are one file. Truncating it in place would leave
             // "new" in outside too, so the open must replace the name instead.
             fs::create_hard_link(outside, name);
         },
         true},
        {"a link to a file outside",
         [](const fs::path& name, const fs::path& outside) {
             test_support::write_file(outside.string(), earlier_bytes);
             // With a symbolic link, following it would write "new" into outside; the link itself
             // must be replaced.
             fs::create_symlink(outside, name);
         },
         true},
        {"a link to nothing",
         [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside, name); },
         false},
    };
    const std::pair<const char*, Opener> openers[] = {{"wide path", open_by_wide_path},
                                                      {"native path", open_by_native_path}};
    for (const Case& c : cases) {
        for (const auto& [opener_name, open] : openers) {
            // Every case runs with both openers and both modes, each in a fresh folder, so no run
            // sees another's leftovers.
            for (const char* mode : {"wb", "wb+"}) {
                SCOPED_TRACE(std::string(c.name) + ", " + opener_name + ", " + mode);
                test_support::TempFolder folder;
                const fs::path name = folder.path() / "JXMB.dat";
                const fs::path outside = folder.path() / "outside";
                c.make(name, outside);

                std::FILE* file = open(name, mode);
                ASSERT_NE(file, nullptr);
                ASSERT_EQ(std::fputs("new", file), 1);
                if (mode == std::string("wb+")) {
                    // The mode reads back what it wrote.
                    char back[4] = {};
                    std::rewind(file);
                    EXPECT_EQ(std::fread(back, 1, 3, file), 3u);
                    EXPECT_EQ(std::string(back), "new");
                }
                ASSERT_EQ(std::fclose(file), 0);

                // symlink_status does not follow links, so this proves a plain file now stands at
                // the name, not a link.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
                EXPECT_EQ(test_support::read_file(name.string()), "new");
                if (c.outside_exists) {
                    EXPECT_EQ(test_support::read_file(outside.string()), earlier_bytes);
                } else {
                    // For the dangling link, following it would have created outside; nothing may
                    // exist there.
                    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
                }
            }
        }
    }
}

// A folder at the name must fail without being touched. A FIFO with no reader would block a POSIX
// open for writing, so getting nullptr back shows the open did not wait.
TEST(FileCreationTest, AFolderAtTheNameFailsAndAPipeIsNotWaitedFor) {
    test_support::TempFolder folder;
    fs::create_directory(folder.path() / "Vral.dat");
    ASSERT_EQ(::mkfifo((folder.path() / "csc1.dat").c_str(), 0600), 0);
    for (const char* name : {"Vral.dat", "csc1.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(open_by_wide_path(folder.path() / name, "wb"), nullptr);
    }
    EXPECT_TRUE(fs::is_directory(folder.path() / "Vral.dat"));
}

} // namespace
