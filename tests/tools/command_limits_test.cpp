// The commands under a limit of the process, as `prlimit` sets it: a file
// that grows past the limit of file size ends the command with one line
// that names the file and the limit and a failing exit status, never by
// SIGXFSZ, and nothing half-written stays under an output's name; and a
// stack of 64 KiB is enough for each command's whole work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/jobcheck/job_file_builder.h"
#include "tests/support/jobcheck/sample_streams.h"
#include "tests/support/platform/command_run.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

namespace command_limits {
namespace {

namespace fs = std::filesystem;

// The text as a regular expression that matches it alone.
std::string literally(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

class CommandLimits : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(tmpdir());
        const std::vector<std::uint8_t> job =
            test_support::device_job_file(test_support::sample_colour_stream());
        test_support::write_file(folder_.file("job.prn"), std::string(job.begin(), job.end()));
        // Its stream is longer than its report.
        const std::vector<std::uint8_t> long_job = test_support::device_job_file(
            test_support::sample_colour_stream(test_support::long_table_block()));
        test_support::write_file(folder_.file("long.prn"),
                                 std::string(long_job.begin(), long_job.end()));
    }

    // Runs the command with the arguments under the limit of the resource,
    // with TMPDIR the test's and SIGXFSZ as a shell leaves it to the command
    // (ending it).
    test_support::CommandRun run(const std::vector<std::string>& arguments, int resource,
                                 rlim_t limit) const {
        return test_support::run_with_outputs(
            folder_.file("out.txt"), folder_.file("err.txt"),
            [&] {
                const rlimit limited{limit, limit};
                if (::setenv("TMPDIR", tmpdir().c_str(), 1) != 0 ||
                    std::signal(SIGXFSZ, SIG_DFL) == SIG_ERR ||
                    ::setrlimit(resource, &limited) != 0) {
                    return 126;
                }
                return test_support::exec_command(arguments);
            },
            std::chrono::seconds(300));
    }

    fs::path tmpdir() const { return folder_.path() / "tmp"; }
    fs::path output() const { return folder_.path() / "out"; }

    // The names in the folders that a command's outputs, partial files and
    // scratch folders take.
    std::vector<std::string> outputs_and_leftovers() const {
        std::vector<std::string> found;
        for (const fs::path& folder : {folder_.path(), output(), tmpdir()}) {
            if (!fs::exists(folder)) {
                continue;
            }
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name == "stream.bin" || name == "page.png" || name == "jobcheck.txt" ||
                    (name == "job.prn" && folder == output()) || name.ends_with(".partial") ||
                    name.starts_with("plot-")) {
                    found.push_back(name);
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    test_support::TempFolder folder_;
};

// The file the limit stops is one the command writes itself (jobcheck's
// stream, a database the plot installs for its check of the arguments) or
// one the driver writes in its temporary folder (the command stream of a
// page larger than the databases), which the plot finds at the limit when
// the driver refuses the page.
TEST_F(CommandLimits, AFileGrowingPastTheLimitOfFileSizeIsNamed) {
    const std::string stream_out = folder_.file("stream.bin");
    const std::string stream = (output() / "temp" / "Vral.dat").string();
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        rlim_t limit;
        int status;
        std::string line; // a regular expression
    } cases[] = {
        {"jobcheck's stream",
         {JOBCHECK_COMMAND, "--stream-out", stream_out, folder_.file("long.prn")},
         10000,
         2,
         "jobcheck: cannot write \"" + literally(stream_out) +
             "\": the limit of file size is reached\n"},
        {"a database of the plot's check of the arguments",
         {PLOT_COMMAND, "--output", output().string(), "--paper", "20x20"},
         100000,
         1,
         "plot: cannot write \"" + literally(tmpdir().string()) +
             "/plot-[A-Za-z0-9]{6}/printer-driver/3/LXDB2200\\.CIP\": the limit of file size "
             "is reached\n"},
        {"the driver's command stream",
         {PLOT_COMMAND, "--output", output().string(), "--paper", "150x150"},
         500000,
         1,
         "message box \"Debug\": VRALG_SendJobEnd\\(\\) error\n"
         "plot: the driver refused the page: its file \"" +
             literally(stream) + "\" reached the limit of file size\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::CommandRun result = run(c.arguments, RLIMIT_FSIZE, c.limit);
        EXPECT_TRUE(result.exited) << "no signal";
        EXPECT_EQ(result.status, c.status);
        EXPECT_THAT(result.err, testing::MatchesRegex(c.line));
        EXPECT_EQ(outputs_and_leftovers(), std::vector<std::string>{});
        fs::remove_all(output());
    }
}

// No command keeps a large buffer on its stack: jobcheck and the plot kept
// the 64 KiB buffer of their standard output there.
TEST_F(CommandLimits, EachCommandDoesItsWholeWorkOnAStackOf64KiB) {
    const struct {
        std::vector<std::string> arguments;
        const char* whole_work;
    } commands[] = {
        {{HOSTSIM_COMMAND_PATH, "--plugins", RSTDV_PLUGIN_DIR}, "release: device released\n"},
        {{PLOT_COMMAND, "--output", output().string(), "--paper", "20x20"}, "\npage: "},
        {{JOBCHECK_COMMAND, "--png", folder_.file("page.png"), folder_.file("job.prn")},
         "keeps every rule"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.arguments[0]);
        const test_support::CommandRun result = run(command.arguments, RLIMIT_STACK, 64 * 1024);
        EXPECT_TRUE(result.exited) << "no signal";
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(result.out, testing::HasSubstr(command.whole_work));
    }
}

} // namespace
} // namespace command_limits
