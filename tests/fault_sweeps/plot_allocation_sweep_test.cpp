// The plot command while one allocation of a whole small plot fails, each
// in turn: from the start of the command through the check of the
// arguments, the reading of a picture, the loading of the build, the driver
// installed in a scratch folder and its Custom Properties dialog, the
// installation in the output folder, page start, the drawing, page end, the
// job kept, inspected and written, and the picture of the page. Each run is
// a child process forked at the allocation that fails in it, from a plot
// that goes on without the fault: a run that crashes, aborts or hangs is a
// failure of that run, named by the number of its allocation. The plot's
// folders (the output folder and the temporary folder of its scratch
// folders) are put back as they were after each run, so that the next run
// starts from the same place.
//
// A run that exits 0 gives the same job (the date aside) and the same
// picture as the plot without the fault; a run that fails exits 1 with a
// line of the plot; a line that says memory ran out names a step the plot
// had reached, or the file it could not write, one that does not name
// memory is one of those where the plot cannot learn that memory ran out,
// and one that fails in the drawing says only that memory ran out during
// drawing.
//
// The steps are told apart by the plot's progress lines. The sweep is split
// into shards that run as tests of their own, each over some of the steps:
// every allocation from page start to the picture of the page, and every
// k-th of the steps that make thousands (the check of the arguments and the
// loading of the build, whose sample media databases are built then, and
// the installation in the output folder). Each shard's process plots
// nothing before, so no allocation is left out because a cache of the
// process was filled. With PLOT_ALLOCATION_SWEEP_EVERY=1 in the environment
// every shard takes every allocation of its steps (another number n takes
// every n-th), for a sweep by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "tests/device/page_end_fixture.h"
#include "tests/fault_sweeps/fault_injection.h"
#include "tests/fault_sweeps/folder_state.h"
#include "tests/support/imaging/png_file.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/platform/tmpdir_setting.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/plot/plot_run.h"

namespace plot_allocation_sweep {
namespace {

namespace fs = std::filesystem;

// The parts of a plot as its progress lines divide it: each begins with the
// line that starts with its prefix.
struct Part {
    const char* line_prefix;
    // The first step of the plot's memory line that the part lies in (an
    // index of steps below).
    int first_step;
    // The sweep takes every every-th allocation of the part.
    int every;
    // What a run that fails in the part says, when only one thing will do.
    const char* only_line;
};

// The check of the arguments, the loading of the build (both building
// sample media databases) and the installation in the output folder make
// thousands of allocations, of which the sweep takes a sample; of the
// rest, from page start to the picture of the page, it takes each one.
constexpr Part parts[] = {
    {"", 0, 20, nullptr},          // the arguments, the picture, the build, the scratch
    {"plot: the ", 3, 1, nullptr}, // the end of the check of the arguments
    {"plot: sample media databases in", 4, 4, nullptr}, // the installation in the output folder
    {"plot: page start", 5, 1, nullptr},
    {"plot: drawing", 6, 1, "plot: memory ran out during drawing\n"},
    {"plot: page end", 7, 1, nullptr},
    {"plot: job inspector", 10, 1, nullptr},
    {"job: ", 10, 1, nullptr},
    {"picture: ", 10, 1, nullptr},
};
constexpr int part_count = static_cast<int>(std::size(parts));

enum PartIndex {
    start,
    dialog_end,
    installation,
    page_start,
    drawing,
    page_end,
    job_inspector,
    job_written,
    picture_of_page
};

// The steps a plot names when memory runs out, in the order it takes them.
constexpr const char* steps[] = {
    "the check of the arguments",
    "the reading of the picture",
    "the loading of the build",
    "the check of the arguments",
    "the driver's installation in the output folder",
    "page start",
    "drawing",
    "page end",
    "the release of the device",
    "the keeping of the job",
    "the report of the plot",
};

// What a run with a failed allocation must have done; "ok" when it did.
struct Reference {
    std::vector<std::uint8_t> job; // without the date
    std::string picture;
};

std::string file_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> job_without_date(const fs::path& output) {
    return page_end_fixture::without_date(jobcheck::decode_job_file((output / "job.prn").string()));
}

// The last line of what the plot said, without its end.
std::string last_line(const std::string& said) {
    const std::string body = said.ends_with('\n') ? said.substr(0, said.size() - 1) : said;
    return body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
}

// Why the line of a plot that failed is wrong for a fault in the part;
// empty when it is right. A line that says nothing of memory is one where
// the plot could not learn that memory ran out: the driver told it only in
// its message box (and refused the page or sent nothing) or in an error of
// its own that names another cause, or the dialog was not confirmed.
std::string line_problem(const std::string& line, int part) {
    static const std::regex unknowing_lines(
        "plot: the driver refused the page|"
        "plot: the driver sent the printer nothing|"
        "plot: the Custom Properties dialog was not confirmed|"
        "plot: (?!An object could not be created)[A-Z][^\\[]*\\. \\[[^\\]]*\\]");
    if (line.find("memory") == std::string::npos) {
        return std::regex_match(line, unknowing_lines)
                   ? ""
                   : "names neither memory nor a cause the driver gave";
    }
    static const std::regex step_line("plot: memory ran out during (.*)");
    static const std::regex other_lines(
        "plot: not enough memory to inspect the job of [0-9]+ bytes and draw its page|"
        "plot: (no picture of the page: )?cannot write \".*\": memory ran out|"
        "plot: not enough memory to keep the job the printer got; [0-9]+ bytes of it were kept|"
        "plot: cannot read \".*\" as a PNG picture: no memory for libpng|"
        "plot: not enough memory to read \".*\" \\([0-9]+ x [0-9]+ pixels\\)");
    std::smatch match;
    if (std::regex_match(line, match, step_line)) {
        int latest = -1;
        for (int step = 0; step < static_cast<int>(std::size(steps)); ++step) {
            latest = match[1] == steps[step] ? step : latest;
        }
        if (latest < 0) {
            return "names no step of the plot";
        }
        return latest < parts[part].first_step ? "names a step the plot had left" : "";
    }
    return std::regex_match(line, other_lines) ? "" : "is none of the plot's memory lines";
}

// The verdict on a run that ended with the status, having said what it
// said: "ok", or what is wrong.
std::string verdict(int status, const std::string& said, int part, const fs::path& output,
                    const Reference& reference) {
    std::string wrong;
    if (status == plot::exit_plotted) {
        try {
            if (job_without_date(output) != reference.job) {
                wrong = "exit 0 with a job unlike the plot's without the fault";
            } else if (file_bytes(output / "page.png") != reference.picture) {
                wrong = "exit 0 with a page.png unlike the plot's without the fault";
            }
        } catch (const std::exception& error) {
            wrong = std::string("exit 0 with a job that does not read: ") + error.what();
        }
    } else if (status != plot::exit_plot_failed) {
        wrong = "exit status " + std::to_string(status);
    } else if (!said.ends_with('\n') || !last_line(said).starts_with("plot: ")) {
        wrong = "failed without a line of the plot";
    } else if (parts[part].only_line != nullptr && said != parts[part].only_line) {
        wrong = std::string("failed without saying only ") + parts[part].only_line;
    } else if (const std::string problem = line_problem(last_line(said), part); !problem.empty()) {
        wrong = "its line " + problem;
    }
    if (wrong.empty()) {
        return "ok";
    }
    std::string told = said.substr(said.size() > 400 ? said.size() - 400 : 0);
    for (char& c : told) {
        c = c == '\n' ? '|' : c;
    }
    return wrong + " (said: " + told + ")";
}

// The shard's choice of allocations: those of its parts, the sampled ones
// from the offset-th of each part on.
struct Shard {
    const char* name;
    bool picture; // plots a picture of one's own instead of the sample drawing
    int first_part;
    int last_part;
    int offset;
};

// The sampling step of the part: its own, or that of the environment.
std::uint64_t sampling_step(int part) {
    static const char* const chosen = std::getenv("PLOT_ALLOCATION_SWEEP_EVERY");
    const long every = chosen != nullptr ? std::strtol(chosen, nullptr, 10) : 0;
    return static_cast<std::uint64_t>(every > 0 ? every : parts[part].every);
}

// Runs forked at the shard's allocations from the plot that goes on
// without the fault, each judged in its child; what the children leave in
// the folders is undone after each.
class SweptRuns : public fault_injection::ForkedRuns {
  public:
    SweptRuns(const Shard& shard, const fs::path& tree, const fs::path& spare,
              const fs::path& output, const Reference& reference)
        : m_shard(shard), m_folders(tree, spare), m_output(output), m_reference(reference) {
        for (int part = 0; part < part_count; ++part) {
            m_every[part] = sampling_step(part);
        }
    }

    // Takes a progress line of the plot: a new part may begin.
    void progress(std::string_view line) noexcept {
        for (int part = m_part + 1; part < part_count; ++part) {
            if (line.starts_with(parts[part].line_prefix)) {
                m_part = part;
                m_part_first = m_last + 1;
                return;
            }
        }
    }

    bool forks_at(std::uint64_t n) noexcept override {
        m_last = n;
        const std::uint64_t every = m_every[m_part];
        const std::uint64_t offset = every == 1 ? 0 : static_cast<std::uint64_t>(m_shard.offset);
        return m_problem.empty() && m_part >= m_shard.first_part && m_part <= m_shard.last_part &&
               (n - m_part_first) % every == offset % every;
    }

    void before_fork(std::uint64_t) noexcept override {
        try {
            m_folders.keep();
        } catch (const std::exception& error) {
            m_problem = error.what();
        }
        if (::pipe2(m_verdict_pipe, O_CLOEXEC) != 0) {
            m_verdict_pipe[0] = m_verdict_pipe[1] = -1;
        }
        m_part_at_fork = m_part;
    }

    void after_fork(pid_t child, std::uint64_t n) noexcept override {
        try {
            judge(child, n);
            m_folders.put_back();
        } catch (const std::exception& error) {
            m_problem = error.what();
        }
    }

    // In a forked run: hands its exit status and verdict to the parent and
    // ends.
    [[noreturn]] void end_run(int status, const std::string& said) {
        const std::string line = std::to_string(status) + " " +
                                 verdict(status, said, m_part_at_fork, m_output, m_reference) +
                                 "\n";
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t put = ::write(m_verdict_pipe[1], line.data() + done, line.size() - done);
            if (put <= 0) {
                break;
            }
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }

    const std::vector<std::string>& failures() const { return m_failures; }
    int runs() const { return m_runs; }
    int failed_plots() const { return m_failed_plots; }
    // What kept the sweep from going on; empty while nothing did.
    const std::string& problem() const { return m_problem; }

  private:
    // Waits for the child's verdict and its end, and keeps what is wrong.
    void judge(pid_t child, std::uint64_t n) {
        ++m_runs;
        ::close(m_verdict_pipe[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::string said;
        while (!said.ends_with('\n')) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd waiting{m_verdict_pipe[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) == 0) {
                ::kill(child, SIGKILL);
                break;
            }
            char buffer[4096];
            const ssize_t got = ::read(m_verdict_pipe[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            said.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(m_verdict_pipe[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        const std::size_t space = said.find(' ');
        const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.ends_with('\n') &&
                           space != std::string::npos;
        std::string wrong;
        if (WIFSIGNALED(status)) {
            wrong = std::string("died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
                    ::strsignal(WTERMSIG(status)) + ")";
        } else if (!ended) {
            wrong = "ended with exit status " + std::to_string(WEXITSTATUS(status)) +
                    " without a verdict";
        } else if (said.substr(space + 1) != "ok\n") {
            wrong = said.substr(space + 1, said.size() - space - 2);
        }
        if (ended && !said.starts_with("0 ")) {
            ++m_failed_plots;
        }
        if (!wrong.empty()) {
            m_failures.push_back("allocation " + std::to_string(n) + " (" +
                                 std::to_string(n - m_part_first + 1) + ". of part " +
                                 std::to_string(m_part) + "): " + wrong);
        }
    }

    const Shard& m_shard;
    fault_sweeps::FolderState m_folders;
    fs::path m_output;
    const Reference& m_reference;
    int m_part = 0;
    int m_part_at_fork = 0;
    std::uint64_t m_part_first = 1;
    std::uint64_t m_last = 0;
    int m_verdict_pipe[2] = {-1, -1};
    std::uint64_t m_every[part_count] = {};
    std::vector<std::string> m_failures;
    int m_runs = 0;
    int m_failed_plots = 0;
    std::string m_problem;
};

// The plot's progress, which tells the runs where the plot is; it takes the
// lines in without allocating.
class Progress : public std::streambuf {
  public:
    explicit Progress(SweptRuns* runs) : m_runs(runs) {}

  protected:
    int_type overflow(int_type c) override {
        if (c == '\n') {
            if (m_runs != nullptr) {
                m_runs->progress(std::string_view(m_line, m_length));
            }
            m_length = 0;
        } else if (c != traits_type::eof() && m_length < sizeof m_line) {
            m_line[m_length++] = traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }

  private:
    SweptRuns* m_runs;
    char m_line[256] = {};
    std::size_t m_length = 0;
};

// A picture of one's own, 16 x 16 pixels of many colours, which the plot
// draws on paper of 1 mm each way through the image action alone.
void write_small_picture(const fs::path& path) {
    test_support::PngSamples picture;
    picture.width = 16;
    picture.height = 16;
    picture.colour_type = PNG_COLOR_TYPE_RGB;
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        for (std::uint32_t column = 0; column < picture.width; ++column) {
            picture.samples.insert(picture.samples.end(),
                                   {static_cast<std::uint16_t>(column * 16),
                                    static_cast<std::uint16_t>(row * 16),
                                    static_cast<std::uint16_t>((column + row) * 8)});
        }
    }
    test_support::write_png_file(path.string(), picture);
}

class PlotAllocationSweep : public testing::TestWithParam<Shard> {};

TEST_P(PlotAllocationSweep, EachRunPlotsTheWholePageOrFailsWithALine) {
    const Shard& shard = GetParam();
    const test_support::TempFolder folder;
    const fs::path tree = folder.path() / "tree";
    const fs::path spare = folder.path() / "spare";
    const fs::path output = tree / "out";
    const fs::path picture = folder.path() / "picture.png";
    fs::create_directories(tree / "tmp");
    fs::create_directory(spare);
    write_small_picture(picture);
    // A page of 3 x 3 mm holds the whole sample drawing, its picture from an
    // image source among it, in a few dozen dots each way.
    const std::vector<std::string> arguments =
        shard.picture
            ? std::vector<std::string>{"--output", output.string(), "--image", picture.string()}
            : std::vector<std::string>{"--output", output.string(), "--paper", "3x3"};
    const test_support::TmpdirSetting temporary_folder(tree / "tmp");

    // The plot without a fault, in a child: this process has plotted nothing
    // when the sweep starts.
    fault_sweeps::FolderState empty(tree, spare);
    empty.keep();
    const test_support::ChildEnd whole = test_support::run_in_child(
        [&] {
            std::ostringstream out;
            std::ostringstream err;
            return plot::run_plot_command(arguments, out, err);
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(test_support::exited_with(whole, plot::exit_plotted));
    const Reference reference{job_without_date(output), file_bytes(output / "page.png")};
    empty.put_back();

    SweptRuns runs(shard, tree, spare, output, reference);
    Progress progress(&runs);
    std::ostream out(&progress);
    std::ostringstream err;
    int status = -1;
    fault_injection::fork_runs(fault_injection::Fault::allocation, runs);
    try {
        status = plot::run_plot_command(arguments, out, err);
    } catch (...) {
        err << "an exception left the plot command\n";
    }
    if (fault_injection::forked_at() != 0) {
        runs.end_run(status, err.str());
    }
    fault_injection::stop();

    ASSERT_EQ(runs.problem(), "") << "the folders could not be put back after a run";
    ASSERT_EQ(status, plot::exit_plotted) << err.str();
    EXPECT_TRUE(job_without_date(output) == reference.job) << "the sweeping plot's own job";
    EXPECT_TRUE(file_bytes(output / "page.png") == reference.picture);
    // Some runs fail, so the faults reach the plot.
    EXPECT_GT(runs.failed_plots(), 0) << "of " << runs.runs() << " runs";
    constexpr std::size_t most_told = 100;
    for (std::size_t i = 0; i < runs.failures().size() && i < most_told; ++i) {
        ADD_FAILURE() << runs.failures()[i];
    }
    EXPECT_EQ(runs.failures().size(), 0u)
        << runs.failures().size() << " of " << runs.runs() << " runs went wrong";
    RecordProperty("runs", runs.runs());
    RecordProperty("failed_plots", runs.failed_plots());
}

// The sample drawing's shards and the picture's: a picture of one's own
// goes to the page through an image source alone. The picture's start takes
// other allocations of the sample than the sample's start does.
INSTANTIATE_TEST_SUITE_P(
    Shards, PlotAllocationSweep,
    testing::Values(Shard{"SampleStart", false, start, start, 0},
                    Shard{"SampleInstallation", false, dialog_end, installation, 0},
                    Shard{"SamplePage", false, page_start, page_end, 0},
                    Shard{"SampleOutputs", false, job_inspector, picture_of_page, 0},
                    Shard{"PictureStart", true, start, start, 10},
                    Shard{"PicturePage", true, page_start, picture_of_page, 0}),
    [](const testing::TestParamInfo<Shard>& info) { return std::string(info.param.name); });

} // namespace
} // namespace plot_allocation_sweep
