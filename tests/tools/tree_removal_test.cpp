// The removal of a folder with all it holds, by calls safe in a signal
// handler: whatever its depth and however many folders each level holds, it
// goes with two descriptors besides the one of the folder above it, and a
// link in it goes without what it leads to.
#include "tools/plot/tree_removal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(TreeRemoval, ADeepTreeGoesUnderALimitThatLeavesTwoDescriptors) {
    const test_support::TempFolder folder;
    const fs::path kept = folder.path() / "kept";
    fs::create_directory(kept);
    test_support::write_file((kept / "file").string(), "kept");
    fs::path level = folder.path() / "tree";
    for (int depth = 0; depth < 12; ++depth) {
        for (int sibling = 0; sibling < 100; ++sibling) {
            const fs::path side = level / ("side" + std::to_string(sibling));
            fs::create_directories(side);
            test_support::write_file((side / "file").string(), "");
        }
        fs::create_directory_symlink(kept, level / "link");
        level /= "down";
    }
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            const rlimit few{6, 6};
            if (::close_range(3, ~0u, 0) != 0) {
                return 255;
            }
            const int base = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (base != 3 || ::setrlimit(RLIMIT_NOFILE, &few) != 0) {
                return 255;
            }
            return plot::remove_tree_at(base, "tree") ? 0 : 1;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "tree")));
    EXPECT_EQ(test_support::read_file((kept / "file").string()), "kept");
}

} // namespace
