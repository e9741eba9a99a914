// A command that cannot make the child process in which it runs a build,
// the limit of processes reached, fails with its failure status and a line
// that names the limit, without running the build at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/child_run/run_in_child.h"

namespace child_run_test {
namespace {

TEST(ChildRun, WithoutAProcessLeftTheCommandNamesTheLimit) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can act as another user, whose processes the "
                        "limit counts";
    }
    const test_support::TempFolder folder;
    const std::string err = folder.file("err.txt");
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            const int file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const rlimit one_process{1, 1};
            if (file < 0 || ::dup2(file, STDERR_FILENO) < 0 || !test_support::become_other_user() ||
                ::setrlimit(RLIMIT_NPROC, &one_process) != 0) {
                return 126;
            }
            return child_run::run_in_child("command", 7, [] { return 0; });
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end, 7)) << end.status;
    EXPECT_EQ(test_support::read_file(err), "command: the build cannot be run in a child process: "
                                            "the limit of processes is reached\n");
}

} // namespace
} // namespace child_run_test
