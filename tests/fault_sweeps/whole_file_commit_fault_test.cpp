// The whole-file writer's commit when a file that fits in the C library's
// buffer meets a full disk only when it is flushed, or when its flush to the
// disk fails: the commit fails with the reason, no partial file is left, and
// the name holds what it held before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/output_files/whole_file.h"

namespace {

namespace fs = std::filesystem;
using fault_injection::Fault;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(WholeFileCommit, AFailedFlushOrSyncFailsTheCommitAndKeepsWhatStoodAtTheName) {
    const struct {
        const char* what;
        Fault fault;
    } failures[] = {
        {"the flush of the buffered bytes", Fault::write},
        {"the flush to the disk", Fault::sync},
    };
    for (const auto& failure : failures) {
        for (const std::optional<std::string>& earlier :
             {std::optional<std::string>(), std::optional<std::string>("earlier")}) {
            SCOPED_TRACE(std::string(failure.what) + (earlier ? " over a file" : " where none is"));
            const test_support::TempFolder folder;
            const fs::path page = folder.path() / "page.png";
            if (earlier) {
                test_support::write_file(page, *earlier);
            }
            {
                output_files::WholeFile file(page);
                ASSERT_TRUE(file.write("picture", 7)) << std::strerror(file.error());
                // The commit's first write or flush to the disk fails.
                fault_injection::fail_nth(failure.fault, 1, ENOSPC);
                const bool committed = file.commit();
                const fault_injection::Tally tally = fault_injection::stop();
                EXPECT_TRUE(tally.failed) << "the commit made no such step";
                EXPECT_FALSE(committed);
                EXPECT_EQ(file.error(), ENOSPC) << std::strerror(file.error());
            }
            if (earlier) {
                EXPECT_THAT(names_in(folder.path()), testing::ElementsAre("page.png"));
                EXPECT_EQ(test_support::read_file(page), *earlier);
            } else {
                EXPECT_THAT(names_in(folder.path()), testing::IsEmpty());
            }
        }
    }
}

} // namespace
