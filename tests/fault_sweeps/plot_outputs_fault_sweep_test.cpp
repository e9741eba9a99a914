// The plot command while memory runs out in one of its steps, and while the
// n-th file write fails as on a full disk: the installed databases and the
// driver's first tables (the first writes), the job, the report and the
// picture (the last ones), and a sample of the driver's stream and job
// files between them, which the page-end sweep covers one by one. Whatever
// fails, no file under the name of an output is cut short, no partial file
// is left behind, and the plot ends in one line that names a full disk once
// where an output could not be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/plot/plot_run.h"

namespace {

namespace fs = std::filesystem;

// Whether libpng reads the whole picture.
bool whole_picture(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

// The partial files left anywhere in the folder.
std::vector<fs::path> partial_files(const fs::path& folder) {
    std::vector<fs::path> found;
    if (!fs::exists(folder)) {
        return found;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".partial") {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The writes to fail among those of a whole plot: every one of the first
// and the last, and every 37th between them.
std::vector<std::uint64_t> writes_to_fail(std::uint64_t total) {
    constexpr std::uint64_t every_one = 60;
    std::vector<std::uint64_t> chosen;
    for (std::uint64_t n = 1; n <= total; n += n <= every_one || n + every_one > total ? 1 : 37) {
        chosen.push_back(n);
    }
    return chosen;
}

TEST(PlotOutputsFaultSweep, AFullDiskLeavesEachOutputWholeOrAbsent) {
    const test_support::TempFolder folder;
    const fs::path output = folder.path() / "out";
    // A page of 5 x 5 mm: few rows, so few writes.
    const std::vector<std::string> arguments = {"--output", output.string(), "--paper", "5x5"};
    std::ostringstream unused;
    fault_injection::fail_nth(fault_injection::Fault::write, UINT64_MAX);
    ASSERT_EQ(plot::run_plot_command(arguments, unused, unused), plot::exit_plotted)
        << unused.str();
    const std::uint64_t total = fault_injection::stop().seen;
    for (const std::uint64_t n : writes_to_fail(total + 1)) {
        SCOPED_TRACE(testing::Message() << "write " << n << " of " << total);
        std::ostringstream out;
        std::ostringstream err;
        fault_injection::fail_nth(fault_injection::Fault::write, n, ENOSPC);
        const int status = plot::run_plot_command(arguments, out, err);
        const fault_injection::Tally tally = fault_injection::stop();

        const std::string said = err.str();
        const std::string last_line =
            said.substr(said.rfind('\n', said.size() >= 2 ? said.size() - 2 : 0) + 1);
        if (status == plot::exit_plotted) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(status, plot::exit_plot_failed) << said;
            EXPECT_THAT(last_line, testing::StartsWith("plot: ")) << said;
        }
        if (last_line.find("cannot write") != std::string::npos) {
            EXPECT_THAT(last_line, testing::HasSubstr(": the disk is full\n")) << said;
            EXPECT_EQ(said.find("the disk is full"), said.rfind("the disk is full")) << said;
        }
        const fs::path job = output / "job.prn";
        if (fs::exists(job)) {
            const jobcheck::DecodedJob decoded = jobcheck::decode_job_file(job.string());
            EXPECT_TRUE(decoded.valid()) << decoded.violation;
        }
        if (fs::exists(output / "page.png")) {
            EXPECT_TRUE(whole_picture(output / "page.png"));
        }
        EXPECT_THAT(partial_files(output), testing::IsEmpty());
        if (!tally.failed) {
            EXPECT_EQ(status, plot::exit_plotted) << "a plot without a fault plots";
        }
        if (HasFailure()) {
            break;
        }
    }
}

// The plot's progress, which makes the n-th allocation after a line that it
// waits for fail.
class FailAllocationAfter : public std::stringbuf {
  public:
    FailAllocationAfter(std::string line, std::uint64_t n) : m_line(std::move(line)), m_n(n) {}

  protected:
    int sync() override {
        if (!m_armed && str().find(m_line) != std::string::npos) {
            m_armed = true;
            fault_injection::fail_nth(fault_injection::Fault::allocation, m_n);
        }
        return 0;
    }

  private:
    std::string m_line;
    std::uint64_t m_n;
    bool m_armed = false;
};

// Memory that runs out in a step of the plot ends it with one line that
// says so and names the step: the first allocation after the step's line
// whose failure the plot tells as memory running out. The plot does without
// some (those of the host's own records), and the driver tells some of its
// shortages in other words (the allocation sweep of the whole plot tells
// which).
TEST(PlotOutOfMemory, NamesTheStepInWhichMemoryRanOut) {
    const test_support::TempFolder folder;
    const fs::path output = folder.path() / "out";
    const std::vector<std::string> arguments = {"--output", output.string(), "--paper", "5x5"};
    const struct {
        const char* progress;
        const char* step;
    } cases[] = {
        {"plot: sample media databases in", "the driver's installation in the output folder"},
        {"plot: page start\n", "page start"},
        {"plot: drawing\n", "drawing"},
        {"plot: page end\n", "page end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        int status = plot::exit_plotted;
        std::ostringstream err;
        for (std::uint64_t n = 1; err.str().find("memory") == std::string::npos && n <= 10; ++n) {
            FailAllocationAfter progress(c.progress, n);
            std::ostream out(&progress);
            err.str("");
            status = plot::run_plot_command(arguments, out, err);
            EXPECT_TRUE(fault_injection::stop().failed);
        }
        EXPECT_EQ(status, plot::exit_plot_failed);
        EXPECT_EQ(err.str(), "plot: memory ran out during " + std::string(c.step) + "\n");
    }
}

} // namespace
