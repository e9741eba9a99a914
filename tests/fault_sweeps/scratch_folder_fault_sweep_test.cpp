// The removal of the scratch folders whose plots have ended while each of
// its allocations fails in turn, in a child process: it removes them or
// fails with std::bad_alloc, which the plot names as memory running out,
// and never ends the process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <new>

#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/output_files/descriptor.h"
#include "tools/plot/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// What a run of the removal did.
enum Removal { removed = 0, out_of_memory = 1, no_such_allocation = 2 };

TEST(ScratchFolderFaultSweep, EachFailedAllocationFailsTheRemovalOfEndedPlotsFolders) {
    const test_support::TempFolder folder;
    const fs::path ended[] = {folder.path() / "plot-AAAAAA", folder.path() / "plot-BBBBBB"};
    const output_files::Descriptor base(
        ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(base.valid());
    int failures = 0;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        // Folders of plots that ended: lock files that nobody holds.
        for (const fs::path& scratch : ended) {
            fs::create_directories(scratch);
            test_support::write_file(scratch / "scratch.lock", "");
        }
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                fault_injection::fail_nth(fault_injection::Fault::allocation, n);
                Removal removal = removed;
                try {
                    plot::remove_ended_scratch_folders(base.get());
                } catch (const std::bad_alloc&) {
                    removal = out_of_memory;
                }
                return fault_injection::stop().failed ? removal : no_such_allocation;
            },
            std::chrono::seconds(30));
        ASSERT_FALSE(end.timed_out);
        ASSERT_TRUE(WIFEXITED(end.status)) << "ended by signal " << WTERMSIG(end.status);
        const int removal = WEXITSTATUS(end.status);
        if (removal == no_such_allocation) {
            break;
        }
        ASSERT_TRUE(removal == removed || removal == out_of_memory) << removal;
        if (removal == removed) {
            EXPECT_FALSE(fs::exists(ended[0]) || fs::exists(ended[1]));
        }
        failures += removal == out_of_memory ? 1 : 0;
    }
    EXPECT_GT(failures, 0);
}

} // namespace
