// The commands under a limit of their address space, as `prlimit --as` sets
// it: at every limit each ends with its whole work, or with one line that
// names it and a failing exit status (for hostsim and the plot, not that of
// a bad argument or build); the system loader's own refusal of the
// program's libraries (exit status 127, before the program runs) is outside
// the program. Just above the loader's limit the C++ runtime starts without
// its reserve for exceptions, so that the first std::bad_alloc has no memory
// to be made in: a state the allocation sweeps, which fail one allocation in
// a process that started with memory to spare, never reach.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/jobcheck/job_file_builder.h"
#include "tests/support/jobcheck/sample_streams.h"
#include "tests/support/platform/command_run.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/child_run/sanitizer_build.h"

namespace address_space_limit {
namespace {

constexpr int loader_refusal = 127;
// The exit status of a bad argument or a build that cannot be loaded, which
// hostsim and the plot do not give for want of memory: a build whose module
// the dynamic linker cannot map for want of address space is no bad build.
constexpr int bad_use = 2;

class AddressSpaceLimit : public testing::Test {
  protected:
    void SetUp() override {
#ifdef RSTDV_ADDRESS_SANITIZER
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow "
                        "memory: a command of this build cannot start under a limit of a few "
                        "megabytes";
#endif
    }

    // Runs the command with the arguments under the limit of its address
    // space in bytes, in the test's folder, which is also its TMPDIR.
    test_support::CommandRun run(const std::vector<std::string>& arguments, rlim_t limit) const {
        return test_support::run_with_outputs(
            folder_.file("out.txt"), folder_.file("err.txt"),
            [&] {
                const rlimit address_space{limit, limit};
                if (::setenv("TMPDIR", folder_.path().c_str(), 1) != 0 ||
                    ::chdir(folder_.path().c_str()) != 0 ||
                    ::setrlimit(RLIMIT_AS, &address_space) != 0) {
                    return 126;
                }
                return test_support::exec_command(arguments);
            },
            std::chrono::seconds(60));
    }

    // A limit, to a coarse step, at which the system loader and the kernel
    // let the command run, when they do not at the one a step below: the
    // loader's refusal is exit status 127, the kernel's a signal before the
    // program runs (with nothing said).
    rlim_t lowest_limit(const std::vector<std::string>& arguments) const {
        rlim_t limit = 1 << 20;
        for (; limit < (256 << 20); limit += coarse_step) {
            const test_support::CommandRun result = run(arguments, limit);
            const bool refused = test_support::exited_with(result.end, loader_refusal) ||
                                 (WIFSIGNALED(result.end.status) &&
                                  WTERMSIG(result.end.status) != SIGABRT && result.err.empty());
            if (!refused) {
                break;
            }
        }
        return limit;
    }

    // Sweeps the limits page by page from a coarse step below the lowest
    // limit to a megabyte above it; a failure names the limit and what went
    // wrong.
    void sweep(const std::vector<std::string>& arguments, const std::string& whole_work,
               bool bad_use_is_wrong) const {
        const std::string command = arguments[0].substr(arguments[0].rfind('/') + 1);
        const rlim_t lowest = lowest_limit(arguments);
        int failed = 0;
        for (rlim_t limit = lowest - coarse_step; limit <= lowest + (1 << 20); limit += page) {
            const test_support::CommandRun result = run(arguments, limit);
            const int status = result.end.status;
            std::string wrong;
            if (result.end.timed_out) {
                wrong = "did not end";
            } else if (WIFSIGNALED(status)) {
                wrong = "ended by signal " + std::to_string(WTERMSIG(status));
            } else if (WEXITSTATUS(status) == 0) {
                wrong = result.out.find(whole_work) == std::string::npos ? "exit 0 without its work"
                                                                         : "";
            } else if (bad_use_is_wrong && WEXITSTATUS(status) == bad_use) {
                wrong = "exit 2, as for a bad argument or build";
            } else if (WEXITSTATUS(status) != loader_refusal || result.err.starts_with(command)) {
                const bool one_line = result.err.starts_with(command + ": ") &&
                                      result.err.find('\n') == result.err.size() - 1;
                wrong = one_line ? "" : "exit " + std::to_string(WEXITSTATUS(status));
            }
            if (!wrong.empty()) {
                ADD_FAILURE() << command << " under a limit of " << limit << " bytes: " << wrong
                              << ", saying: " << result.err;
                if (++failed == 10) {
                    return;
                }
            }
        }
    }

    static constexpr rlim_t page = 4096;
    static constexpr rlim_t coarse_step = 16 * page;
    const test_support::TempFolder folder_;
};

TEST_F(AddressSpaceLimit, HostsimEndsWithALineAtEveryLimit) {
    sweep({HOSTSIM_COMMAND_PATH, "--plugins", RSTDV_PLUGIN_DIR}, "release: device released\n",
          true);
}

TEST_F(AddressSpaceLimit, PlotEndsWithALineAtEveryLimit) {
    sweep({PLOT_COMMAND, "--output", folder_.file("out")}, "\npage: ", true);
}

TEST_F(AddressSpaceLimit, JobcheckEndsWithALineAtEveryLimit) {
    const std::vector<std::uint8_t> job =
        test_support::device_job_file(test_support::sample_colour_stream());
    test_support::write_file(folder_.file("job.prn"), std::string(job.begin(), job.end()));
    sweep({JOBCHECK_COMMAND, folder_.file("job.prn")}, "keeps every rule", false);
}

} // namespace
} // namespace address_space_limit
