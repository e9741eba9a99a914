// hostsim and the plot under a limit of open files, as `prlimit --nofile`
// sets it: under every limit each either does its whole work (exit status
// 0) or ends with exit status 1 and a last line that names the limit,
// whether its own files, the driver's or the build's load found no
// descriptor left; never by a signal, never with a line that blames memory
// or a damaged build, never with exit status 0 and less than its whole work.
// Under the limit that leaves room for the descriptors it holds at once, and
// under every higher one, it does it; under none does it leave a scratch
// folder behind in its TMPDIR.
// Each command runs with its standard streams alone open, from two free
// descriptors, the fewest with which a sanitizer's runtime checks the memory
// it reports on (through a pipe). Where the command holds every descriptor
// the limit leaves, that check fails and the runtime reports a fault of its
// own that tells nothing of the command: the sweep passes over such a run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/command_run.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/child_run/sanitizer_build.h"

namespace open_files_limit {
namespace {

constexpr rlim_t standard_streams = 3;
constexpr rlim_t fewest_tried = 2;
// How many limits past the fewest with which a command did its work before
// are tried.
constexpr rlim_t tried_beyond = 3;

// A run that a sanitizer's runtime ended when it found no descriptor for
// the pipe through which it checks that memory can be read: its report
// says that it cannot print the memory it checked.
bool ended_by_the_sanitizers_check(const test_support::CommandRun& run) {
    return child_run::sanitizer_build &&
           run.err.find("<memory cannot be printed>") != std::string::npos;
}

// The last line of the text, without its line feed.
std::string last_line(const std::string& text) {
    const std::string lines = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    return lines.substr(lines.rfind('\n') + 1);
}

class OpenFilesLimit : public testing::Test {
  protected:
    // Runs the command with the arguments with its standard streams alone
    // open and room for free descriptors more, in the test's folder, which is
    // also its TMPDIR.
    test_support::CommandRun run(const std::vector<std::string>& arguments, rlim_t free) const {
        return test_support::run_with_outputs(
            folder_.file("out.txt"), folder_.file("err.txt"),
            [&] {
                if (!test_support::keep_standard_streams_with_room_for(free) ||
                    ::setenv("TMPDIR", folder_.path().c_str(), 1) != 0 ||
                    ::chdir(folder_.path().c_str()) != 0) {
                    return 126;
                }
                return test_support::exec_command(arguments);
            },
            std::chrono::seconds(120));
    }

    // Runs the command under each limit from the fewest tried to a few past
    // the fewest free descriptors with which it did its whole work before,
    // and judges what it did; did_whole_work tells whether a run that ended
    // with exit status 0 did all of it.
    void sweep(const std::vector<std::string>& arguments, rlim_t worked_before,
               const std::function<bool(const test_support::CommandRun&)>& did_whole_work) const {
        const std::string command = arguments[0].substr(arguments[0].rfind('/') + 1);
        for (rlim_t free = fewest_tried; free <= worked_before + tried_beyond; ++free) {
            const std::string limit = std::to_string(standard_streams + free);
            SCOPED_TRACE("the limit of open files " + limit);
            const test_support::CommandRun result = run(arguments, free);
            ASSERT_TRUE(result.exited) << "no signal, no wait";
            for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
                EXPECT_FALSE(entry.path().filename().string().starts_with("plot-"))
                    << entry.path() << " left behind";
            }
            if (ended_by_the_sanitizers_check(result)) {
                continue;
            }
            for (const char* blame : {"memory", "damaged", "not a whole module", "cut short"}) {
                EXPECT_EQ(result.err.find(blame), std::string::npos) << result.err;
            }
            if (free >= worked_before) {
                EXPECT_EQ(result.status, 0) << result.err;
            }
            if (result.status == 0) {
                EXPECT_TRUE(did_whole_work(result)) << result.out;
                continue;
            }
            EXPECT_EQ(result.status, 1);
            const std::string line = last_line(result.err);
            EXPECT_TRUE(line.starts_with(command + ": ")) << result.err;
            EXPECT_TRUE(line.ends_with("the limit of open files (" + limit + ") is reached") ||
                        line.ends_with("the limit of open files is reached"))
                << result.err;
        }
    }

    const test_support::TempFolder folder_;
};

TEST_F(OpenFilesLimit, HostsimDoesItsWorkOrNamesTheLimit) {
    // Enough for the pipe of the trial load of the build.
    constexpr rlim_t worked_before = 2;
    sweep({HOSTSIM_COMMAND_PATH, "--plugins", RSTDV_PLUGIN_DIR}, worked_before,
          [](const test_support::CommandRun& run) {
              return run.out.ends_with("release: device released\n");
          });
}

TEST_F(OpenFilesLimit, PlotDoesItsWorkOrNamesTheLimit) {
    // Beside the standard streams: the output folder and TMPDIR held open,
    // the lock of the scratch folder, and a file of the driver's with the
    // folder it stands in, which a walk of its path holds alone whatever its
    // depth.
    constexpr rlim_t worked_before = 5;
    const std::filesystem::path output = folder_.path() / "out";
    sweep({PLOT_COMMAND, "--output", output.string(), "--paper", "50x50"}, worked_before,
          [&](const test_support::CommandRun& run) {
              const bool whole = run.out.find("\npage: ") != std::string::npos &&
                                 std::filesystem::is_regular_file(output / "page.png");
              // The next run shows its own picture, or none.
              std::filesystem::remove_all(output);
              return whole;
          });
}

} // namespace
} // namespace open_files_limit
