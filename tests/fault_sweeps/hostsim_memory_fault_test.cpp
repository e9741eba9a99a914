// The hostsim command while one of its allocations fails: each of the first
// hundred and every k-th of the rest of a whole run on the English build,
// each failed in a child forked at it from a run that goes on without the
// fault. A run ends by itself; one that exits 0 has told every step, and one
// that fails exits 1 with one line that says that memory ran out and in
// which step, never the text of the exception nor the host's or the
// driver's error that an object could not be created (a driver's error
// that names another cause is its line where hostsim cannot learn more). With
// HOSTSIM_ALLOCATION_SWEEP_EVERY=1 in the environment the sweep takes every
// allocation, for a sweep by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/hostsim/hostsim_command.h"

namespace hostsim_memory {
namespace {

// The sampling step: every allocation of a run is swept by hand.
std::uint64_t sampling_step() {
    const char* const chosen = std::getenv("HOSTSIM_ALLOCATION_SWEEP_EVERY");
    const long every = chosen != nullptr ? std::strtol(chosen, nullptr, 10) : 0;
    return every > 0 ? static_cast<std::uint64_t>(every) : 16;
}

// Why a run that ended with the status and said what it said is wrong;
// empty when it is right.
std::string problem(int status, const std::string& out, const std::string& err) {
    static const std::regex memory_line(
        "hostsim: memory ran out during (the check of the arguments|the check of the plug-in "
        "folder|the loading of the build|the report|the making of the plotter definition|the "
        "(create|error handler|definition|configuration|release) step)\n");
    if (status == 0) {
        return out.ends_with("release: device released\n") ? "" : "exit 0 having told: " + out;
    }
    if (status != 1) {
        return "exit status " + std::to_string(status) + ": " + err;
    }
    // Where the driver tells its shortage in an error of its own that names
    // another cause, hostsim cannot learn that memory ran out.
    static const std::regex driver_error_naming_another_cause(
        "hostsim: (?!An object could not be created)[A-Z][^\\[]*\\. \\[[^\\]]*\\]\n");
    return std::regex_match(err, memory_line) ||
                   std::regex_match(err, driver_error_naming_another_cause)
               ? ""
               : "failed saying: " + err;
}

// Runs forked at the allocations to fail, the standard output and error of
// each in files of their own; a run is judged when it has ended.
class SweptRuns : public fault_injection::ForkedRuns {
  public:
    SweptRuns(const test_support::TempFolder& folder, std::uint64_t every)
        : m_told(folder.file("out.txt")), m_out(folder.file("run_out.txt")),
          m_err(folder.file("run_err.txt")), m_every(every) {}

    // Each of the first (the arguments and the plug-in folder), then every
    // every-th.
    bool forks_at(std::uint64_t n) noexcept override {
        constexpr std::uint64_t each_of_the_first = 100;
        return n <= each_of_the_first || n % m_every == 0;
    }

    void before_fork(std::uint64_t) noexcept override {
        std::fflush(stdout);
        m_saved_out = ::dup(STDOUT_FILENO);
        m_saved_err = ::dup(STDERR_FILENO);
        // A run's report goes on from what the run without the fault had told.
        try {
            test_support::write_file(m_out, test_support::read_file(m_told));
        } catch (const std::exception&) {
        }
        redirect(m_out, STDOUT_FILENO, O_APPEND);
        redirect(m_err, STDERR_FILENO, O_TRUNC);
    }

    void after_fork(pid_t child, std::uint64_t n) noexcept override {
        ::dup2(m_saved_out, STDOUT_FILENO);
        ::dup2(m_saved_err, STDERR_FILENO);
        ::close(m_saved_out);
        ::close(m_saved_err);
        try {
            judge(child, n);
        } catch (const std::exception& error) {
            m_failures.push_back(error.what());
        }
    }

    const std::vector<std::string>& failures() const { return m_failures; }
    int runs() const { return m_runs; }
    int failed_runs() const { return m_failed_runs; }

  private:
    static void redirect(const std::string& path, int stream, int mode) noexcept {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0600);
        ::dup2(file, stream);
        ::close(file);
    }

    void judge(pid_t child, std::uint64_t n) {
        ++m_runs;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        bool timed_out = false;
        while (::waitpid(child, &status, WNOHANG) != child) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::string wrong;
        if (timed_out) {
            wrong = "did not end";
        } else if (WIFSIGNALED(status)) {
            wrong = "ended by signal " + std::to_string(WTERMSIG(status)) + ": " +
                    test_support::read_file(m_err);
        } else {
            m_failed_runs += WEXITSTATUS(status) != 0 ? 1 : 0;
            wrong = problem(WEXITSTATUS(status), test_support::read_file(m_out),
                            test_support::read_file(m_err));
        }
        if (!wrong.empty()) {
            m_failures.push_back("allocation " + std::to_string(n) + ": " + wrong);
        }
    }

    std::string m_told;
    std::string m_out;
    std::string m_err;
    std::uint64_t m_every;
    int m_saved_out = -1;
    int m_saved_err = -1;
    std::vector<std::string> m_failures;
    int m_runs = 0;
    int m_failed_runs = 0;
};

TEST(HostsimMemory, AFailedAllocationEndsTheRunWithALineThatSaysMemoryRanOutAndWhere) {
    const test_support::TempFolder folder;
    SweptRuns runs(folder, sampling_step());
    // The run that goes on without the fault writes to files of its own.
    std::fflush(stdout);
    const int saved_out = ::dup(STDOUT_FILENO);
    const int saved_err = ::dup(STDERR_FILENO);
    const int out = ::open(folder.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int err = ::open(folder.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    char program[] = "hostsim";
    char build[] = "--build";
    char letter[] = "e";
    char* arguments[] = {program, build, letter, nullptr};
    fault_injection::fork_runs(fault_injection::Fault::allocation, runs);
    const int status = hostsim::run_hostsim_command(3, arguments, RSTDV_PLUGIN_DIR);
    std::fflush(stdout);
    if (fault_injection::forked_at() != 0) {
        ::_exit(status);
    }
    fault_injection::stop();
    ::dup2(saved_out, STDOUT_FILENO);
    ::dup2(saved_err, STDERR_FILENO);
    ::close(saved_out);
    ::close(saved_err);
    ::close(out);
    ::close(err);

    EXPECT_EQ(problem(status, test_support::read_file(folder.file("out.txt")),
                      test_support::read_file(folder.file("err.txt"))),
              "");
    constexpr std::size_t most_told = 50;
    for (std::size_t i = 0; i < runs.failures().size() && i < most_told; ++i) {
        ADD_FAILURE() << runs.failures()[i];
    }
    EXPECT_EQ(runs.failures().size(), 0u)
        << runs.failures().size() << " of " << runs.runs() << " runs went wrong";
    EXPECT_GT(runs.failed_runs(), 0) << "of " << runs.runs() << " runs";
    RecordProperty("runs", runs.runs());
    RecordProperty("failed_runs", runs.failed_runs());
}

} // namespace
} // namespace hostsim_memory
