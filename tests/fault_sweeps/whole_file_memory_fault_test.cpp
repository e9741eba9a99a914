// The whole-file writer while each of its allocations fails in turn, each
// run in a child process: the write fails with ENOMEM, or succeeds, and
// never ends the process; no partial file is left, and the name holds what
// it held before or the whole new file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/output_files/whole_file.h"

namespace whole_file_memory {
namespace {

namespace fs = std::filesystem;

// How a run in the child ended: its exit status.
enum Run { written = 0, out_of_memory = 1, other_error = 2, no_fault = 3 };

// Writes the file with the n-th allocation failed.
int write_with_failed_allocation(const fs::path& path, std::uint64_t n) {
    fault_injection::fail_nth(fault_injection::Fault::allocation, n);
    int error = 0;
    const bool done = output_files::write_whole_file(path, "picture", 7, error);
    if (!fault_injection::stop().failed) {
        return no_fault;
    }
    return done ? written : error == ENOMEM ? out_of_memory : other_error;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(WholeFileMemory, EachFailedAllocationFailsTheWriteWithENOMEMOrLeavesTheWholeFile) {
    for (const std::optional<std::string>& earlier :
         {std::optional<std::string>(), std::optional<std::string>("earlier")}) {
        SCOPED_TRACE(earlier ? "over a file" : "where none is");
        bool past_the_last = false;
        for (std::uint64_t n = 1; !past_the_last; ++n) {
            SCOPED_TRACE(testing::Message() << "allocation " << n);
            const test_support::TempFolder folder;
            const fs::path page = folder.path() / "page.png";
            if (earlier) {
                test_support::write_file(page, *earlier);
            }
            const test_support::ChildEnd end = test_support::run_in_child(
                [&] { return write_with_failed_allocation(page, n); }, std::chrono::seconds(30));
            past_the_last = test_support::exited_with(end, no_fault);
            if (test_support::exited_with(end, written)) {
                EXPECT_THAT(names_in(folder.path()), testing::ElementsAre("page.png"));
                EXPECT_EQ(test_support::read_file(page), "picture");
            } else if (test_support::exited_with(end, out_of_memory) && earlier) {
                EXPECT_THAT(names_in(folder.path()), testing::ElementsAre("page.png"));
                EXPECT_EQ(test_support::read_file(page), *earlier);
            } else if (test_support::exited_with(end, out_of_memory)) {
                EXPECT_THAT(names_in(folder.path()), testing::IsEmpty());
            } else {
                ASSERT_TRUE(past_the_last) << "the run ended by a signal, a time limit or an "
                                              "error other than ENOMEM: status "
                                           << end.status;
            }
            ASSERT_LT(n, 1000u) << "the write never gets past its allocations";
        }
    }
}

} // namespace
} // namespace whole_file_memory
