// The lock file of a folder: held against every other holder until let go,
// refused at once to a second holder of the same process, and never made or
// taken through a link or a folder at its name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/win/file_lock.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Whether another open of the file would have to wait for its lock.
bool lock_file_held(const fs::path& path) {
    // flock locks belong to an open file description, so this separate open conflicts with the
    // lock even inside the same process. A file that cannot be opened counts as not held.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    ::close(descriptor);
    return held;
}

TEST(FileLockTest, HoldsTheFileUntilLetGoAndRefusesASecondHolderOfTheProcess) {
    test_support::TempFolder folder;
    const fs::path path = folder.path() / "page.lock";
    // The lock takes the driver's form of the path, with a backslash before the file name.
    const std::u16string driver_path = test_support::wide_path(folder.path()) + u"\\page.lock";
    // second is declared outside the block so it outlives lock and can take the file once lock is
    // destroyed.
    platform::FileLock second;
    {
        platform::FileLock lock;
        ASSERT_TRUE(lock.lock(driver_path));
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_TRUE(lock_file_held(path));

        // A second holder in the same process fails at once instead of blocking on the lock this
        // process already holds.
        EXPECT_FALSE(second.lock(driver_path)) << "it could only wait for itself";
        EXPECT_FALSE(second.held());

        lock.release();
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(lock_file_held(path));
        ASSERT_TRUE(lock.lock(driver_path));
        // Locking an already held lock releases it and takes it again, so it answers true and the
        // file stays held.
        EXPECT_TRUE(lock.lock(driver_path)) << "locking again lets go first";
        EXPECT_TRUE(lock_file_held(path));
    }
    // Destroying the lock releases the file, which lets second take it.
    EXPECT_FALSE(lock_file_held(path)) << "let go when it goes";
    EXPECT_TRUE(second.lock(driver_path));
    EXPECT_TRUE(lock_file_held(path));
}

TEST(FileLockTest, ANameThatIsNoFileIsRefusedAndWhatALinkNamesIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& name, const fs::path& outside)> make;
        bool outside_exists;
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const fs::path& name, const fs::path& outside) {
             test_support::write_file(outside.string(), "kept");
             fs::create_symlink(outside, name);
         },
         true},
        {"a link to nothing",
         [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside, name); },
         false},
        {"a folder", [](const fs::path& name, const fs::path&) { fs::create_directory(name); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempFolder folder;
        const fs::path outside = folder.path() / "outside";
        c.make(folder.path() / "page.lock", outside);
        platform::FileLock lock;
        // Each case must refuse without creating or locking anything: a link is neither followed
        // nor replaced, and a folder is not used.
        EXPECT_FALSE(lock.lock(test_support::wide_path(folder.path()) + u"\\page.lock"));
        EXPECT_FALSE(lock.held());
        if (c.outside_exists) {
            EXPECT_EQ(test_support::read_file(outside.string()), "kept");
            // The file a link names keeps its bytes and is not locked either.
            EXPECT_FALSE(lock_file_held(outside));
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
        }
    }
}

} // namespace
