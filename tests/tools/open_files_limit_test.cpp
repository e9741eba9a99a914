// hostsim and the plot under a limit of open files, as `prlimit --nofile`
// sets it: under a limit that leaves fewer descriptors than they keep room
// for, each ends at once with one line that names the limit (exit status 1),
// instead of a load refused as if memory ran out, a build refused as
// damaged or the driver's message boxes that it could not open its files;
// above it each does its whole work. Each command runs with its standard
// streams alone open, from two free descriptors, the fewest with which a
// sanitizer's runtime checks the memory it reports on (through a pipe).
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/open_files_room.h"

namespace open_files_limit {
namespace {

constexpr rlim_t standard_streams = 3;

struct LimitedRun {
    bool exited = false;
    int status = -1;
    std::string out;
    std::string err;
};

class OpenFilesLimit : public testing::Test {
  protected:
    // Runs the command with the arguments with its standard streams alone
    // open and room for free descriptors more, in the test's folder, which is
    // also its TMPDIR.
    LimitedRun run(const std::vector<std::string>& arguments, rlim_t free) const {
        const std::string out = folder_.file("out.txt");
        const std::string err = folder_.file("err.txt");
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                std::vector<char*> argv;
                for (const std::string& argument : arguments) {
                    argv.push_back(const_cast<char*>(argument.c_str()));
                }
                argv.push_back(nullptr);
                const int out_file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                const int err_file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                const rlimit few{standard_streams + free, standard_streams + free};
                if (out_file < 0 || err_file < 0 || ::dup2(out_file, STDOUT_FILENO) < 0 ||
                    ::dup2(err_file, STDERR_FILENO) < 0 ||
                    ::close_range(standard_streams, ~0u, 0) != 0 ||
                    ::setenv("TMPDIR", folder_.path().c_str(), 1) != 0 ||
                    ::chdir(folder_.path().c_str()) != 0 || ::setrlimit(RLIMIT_NOFILE, &few) != 0) {
                    return 126;
                }
                ::execv(argv[0], argv.data());
                return 126;
            },
            std::chrono::seconds(120));
        LimitedRun result;
        result.exited = !end.timed_out && WIFEXITED(end.status);
        result.status = result.exited ? WEXITSTATUS(end.status) : -1;
        result.out = test_support::read_file(out);
        result.err = test_support::read_file(err);
        return result;
    }

    // Runs the command with room for each number of free descriptors from two
    // to two more than it keeps room for.
    void sweep(const std::vector<std::string>& arguments, const std::string& whole_work) const {
        const std::string command = arguments[0].substr(arguments[0].rfind('/') + 1);
        for (rlim_t free = 2; free <= command_line::descriptors_needed + 2; ++free) {
            SCOPED_TRACE(std::to_string(free) + " descriptors free");
            const LimitedRun result = run(arguments, free);
            ASSERT_TRUE(result.exited) << "no signal, no wait";
            if (free < command_line::descriptors_needed) {
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.err, command + ": the limit of open files (" +
                                          std::to_string(standard_streams + free) + ") leaves " +
                                          std::to_string(free) + " free, fewer than the " +
                                          std::to_string(command_line::descriptors_needed) +
                                          " it needs\n");
            } else {
                EXPECT_EQ(result.status, 0) << result.err;
                EXPECT_NE(result.out.find(whole_work), std::string::npos);
            }
        }
    }

    const test_support::TempFolder folder_;
};

TEST_F(OpenFilesLimit, HostsimNamesTheLimitOrDoesItsWork) {
    sweep({HOSTSIM_COMMAND_PATH, "--plugins", RSTDV_PLUGIN_DIR}, "release: device released\n");
}

TEST_F(OpenFilesLimit, PlotNamesTheLimitOrDoesItsWork) {
    sweep({PLOT_COMMAND, "--output", folder_.file("out"), "--paper", "50x50"}, "\npage: ");
}

} // namespace
} // namespace open_files_limit
