/*
 * Tests GetTempPathW on a POSIX system: platform::set_temp_folder picks a folder, GetTempPathW
 * makes it with mode 0700 when it is missing and returns it with a trailing backslash, and
 * temp_folder_problem says why a folder is refused. The fixture resets the choice after each test,
 * and root gives every test a folder of its own to build in. Cases cover a new private folder,
 * folders that are shared, linked, not folders or owned by another user, the default folder under
 * TMPDIR, and the reply to a buffer that is too small.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/win/files.h"
#include "platform/win/temp_path.h"
#include "tests/support/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class TempPathTest : public testing::Test {
  protected:
    void TearDown() override { platform::set_temp_folder(std::nullopt); }

    // GetTempPathW into a buffer of the driver's size; nullopt when it fails.
    static std::optional<std::u16string> temp_path() {
        WCHAR buffer[2048];
        const DWORD length = GetTempPathW(2048, buffer);
        if (length == 0) {
            return std::nullopt;
        }
        // On success the returned length excludes the terminating null, so it is exactly the
        // path's length.
        return std::u16string(buffer, length);
    }
    // lstat describes a link itself rather than its target; 07777 keeps the permission, setuid,
    // setgid and sticky bits, and 0 means the folder cannot be examined.
    static mode_t mode_of(const fs::path& folder) {
        struct stat status {};
        return ::lstat(folder.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    test_support::TempFolder root;
};

TEST_F(TempPathTest, MakesAPrivateFolderAndGivesItWithATrailingBackslash) {
    // The folder does not exist yet and its name is not plain ASCII, so both creation and wide
    // conversion are exercised.
    const fs::path folder = root.path() / "\u4e00\u6642\u30d5\u30a9\u30eb\u30c0";
    platform::set_temp_folder(folder);
    const std::optional<std::u16string> path = temp_path();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, test_support::wide_path(folder) + u"\\");
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(platform::temp_folder_problem(folder), std::nullopt);

    // The driver's files are made inside by the path as given.
    std::FILE* file = _wfopen((*path + u"csc1.dat").c_str(), u"wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // The backslash works as a separator: the file lands inside the folder, not beside it under a
    // name containing a backslash.
    EXPECT_TRUE(fs::is_regular_file(folder / "csc1.dat"));

    // Asked again, the same folder as it stands.
    EXPECT_EQ(temp_path(), path);
}

// Each refusal says what is wrong with the folder.
TEST_F(TempPathTest, RefusesAFolderOthersCanReachOrThatIsNotItsOwn) {
    // where defaults to "temp"; only the case without a parent folder uses another path.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;
        const char* where = "temp";
    };
    const auto folder_of_mode = [](mode_t mode) {
        return [mode](const fs::path& folder) {
            fs::create_directory(folder);
            ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        };
    };
    // Any bit for the group or others means a refusal, and the message gives the mode in octal,
    // with 01777 shown as 1777.
    const Case cases[] = {
        {"writable by everyone", folder_of_mode(0777), "is open to other users (mode 0777)"},
        {"the shared kind with the sticky bit", folder_of_mode(01777),
         "is open to other users (mode 1777)"},
        {"readable by the group", folder_of_mode(0740), "is open to other users (mode 0740)"},
        {"open to others", folder_of_mode(0701), "is open to other users (mode 0701)"},
        {"a link to a private folder",
         [this](const fs::path& folder) {
             // A link is refused even when it points at a private folder.
             fs::create_directory(root.path() / "private");
             ASSERT_EQ(::chmod((root.path() / "private").c_str(), 0700), 0);
             fs::create_directory_symlink(root.path() / "private", folder);
         },
         "is a symbolic link"},
        {"a dangling link",
         [this](const fs::path& folder) { fs::create_symlink(root.path() / "nowhere", folder); },
         "is a symbolic link"},
        {"a file", [](const fs::path& folder) { std::fclose(std::fopen(folder.c_str(), "w")); },
         "is not a folder"},
        {"no parent folder", [](const fs::path&) {}, "cannot be made: No such file or directory",
         "gone/temp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root.path() / c.where;
        // Clears what the previous case left at the same path before building the next one.
        fs::remove_all(folder);
        c.make(folder);
        platform::set_temp_folder(folder);
        EXPECT_FALSE(temp_path());
        EXPECT_EQ(platform::temp_folder_problem(folder), c.problem);
        // The dangling link was never followed, so nothing was created at its target.
        EXPECT_FALSE(fs::exists(root.path() / "nowhere"));
    }
}

TEST_F(TempPathTest, RefusesAFolderOfAnotherOwner) {
    const fs::path folder = root.path() / "temp";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    // Handing the folder to uid and gid 65534 needs privilege, so the test is skipped when chown
    // fails.
    if (::chown(folder.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "only a privileged user can give a folder away";
    }
    platform::set_temp_folder(folder);
    EXPECT_FALSE(temp_path());
    EXPECT_EQ(platform::temp_folder_problem(folder), "belongs to another user");
}

TEST_F(TempPathTest, TheUsersOwnFolderLiesInTheTemporaryFolderOfTheSystem) {
    // TMPDIR is restored right after the call, before any assertion could leave the test early
    // with it changed.
    const char* saved = std::getenv("TMPDIR");
    const std::optional<std::string> previous =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    ASSERT_EQ(::setenv("TMPDIR", root.path().c_str(), 1), 0);
    const std::optional<std::u16string> path = temp_path();
    if (previous) {
        ::setenv("TMPDIR", previous->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    // The default folder is rstdv- followed by the effective user id, inside TMPDIR.
    const fs::path expected = root.path() / ("rstdv-" + std::to_string(geteuid()));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, test_support::wide_path(expected) + u"\\");
    EXPECT_EQ(mode_of(expected), 0700u);
}

TEST_F(TempPathTest, ASmallBufferGetsTheLengthNeeded) {
    platform::set_temp_folder(root.path() / "t");
    const std::u16string path = test_support::wide_path(root.path() / "t") + u"\\";
    // The length needed counts the terminating null.
    const auto needed = static_cast<DWORD>(path.size() + 1);
    // A size of 0 with no buffer only asks for the length.
    EXPECT_EQ(GetTempPathW(0, nullptr), needed);
    std::u16string buffer(needed, u'S');
    // One unit short: the length needed comes back and the buffer keeps all its S characters.
    EXPECT_EQ(GetTempPathW(needed - 1, buffer.data()), needed);
    EXPECT_EQ(buffer, std::u16string(needed, u'S'));
    // With room enough the length returned excludes the null, which is written after the path.
    EXPECT_EQ(GetTempPathW(needed, buffer.data()), needed - 1);
    EXPECT_EQ(buffer, path + u'\0');
}

} // namespace
