// The plot command while each allocation of its drawing fails in turn, for
// the sample drawing and for a picture of one's own: the allocations of the
// host's drawing, of the drawing actions, of the image action's temporary
// strip image (its pixel memory too) and of its paste into the page. A plot
// that exits 0 gives the same page as a plot without the fault, never one
// with part of its picture missing; a plot that fails says that memory ran
// out during the drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/standard_drawing.h"
#include "tests/device/page_end_fixture.h"
#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/imaging/png_file.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/plot/plot_run.h"

namespace {

namespace fs = std::filesystem;

// The plot's progress, which it takes in without allocating. From the line
// "plot: drawing" on it fails the n-th allocation of the plot, or, for n 0,
// counts the allocations up to the line "plot: page end". Counted from the
// drawing's start, the allocations are the same in every plot, whatever the
// names of the files written before it.
class DrawingAllocations : public std::streambuf {
  public:
    explicit DrawingAllocations(std::uint64_t n) : m_n(n) {}

    // The allocations of the drawing, when counted.
    std::uint64_t counted() const { return m_counted; }

  protected:
    int_type overflow(int_type c) override {
        if (c == '\n') {
            const std::string_view line(m_line, m_length);
            if (line == "plot: drawing") {
                fault_injection::fail_nth(fault_injection::Fault::allocation,
                                          m_n == 0 ? UINT64_MAX : m_n);
            } else if (line == "plot: page end" && m_n == 0) {
                m_counted = fault_injection::stop().seen;
            }
            m_length = 0;
        } else if (c != traits_type::eof() && m_length < sizeof m_line) {
            m_line[m_length++] = traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }

  private:
    std::uint64_t m_n;
    std::uint64_t m_counted = 0;
    char m_line[256] = {};
    std::size_t m_length = 0;
};

// The job's bytes with the date left out, or none without a job.
std::vector<std::uint8_t> page_of(const fs::path& output) {
    if (!fs::exists(output / "job.prn")) {
        return {};
    }
    return page_end_fixture::without_date(jobcheck::decode_job_file((output / "job.prn").string()));
}

// A picture of the user's own, 16 x 16 pixels of many colours: the smallest
// paper that a picture's size gives is 1 mm each way.
void write_picture(const fs::path& path) {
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

// Fails each allocation of the drawing of the plot in turn.
void sweep_drawing(const std::vector<std::string>& arguments, const fs::path& output) {
    std::ostringstream unused;
    // The first plot of the process fills caches that later plots find filled.
    ASSERT_EQ(plot::run_plot_command(arguments, unused, unused), plot::exit_plotted);

    DrawingAllocations counting(0);
    std::ostream counted(&counting);
    // The host's record of its standard drawing grows with every plot of the
    // process; cleared, it grows the same way in each.
    standard_drawing::clear();
    ASSERT_EQ(plot::run_plot_command(arguments, counted, unused), plot::exit_plotted);
    const std::uint64_t allocations = counting.counted();
    ASSERT_GT(allocations, 0u);
    const std::vector<std::uint8_t> whole_page = page_of(output);
    ASSERT_FALSE(whole_page.empty());

    int failed_plots = 0;
    for (std::uint64_t n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " of " << allocations);
        DrawingAllocations progress(n);
        std::ostream out(&progress);
        std::ostringstream err;
        standard_drawing::clear();
        const int status = plot::run_plot_command(arguments, out, err);
        ASSERT_TRUE(fault_injection::stop().failed);
        if (status == plot::exit_plotted) {
            EXPECT_TRUE(page_of(output) == whole_page) << "a page unlike the page drawn whole";
        } else {
            ++failed_plots;
            EXPECT_EQ(status, plot::exit_plot_failed);
            EXPECT_EQ(err.str(), "plot: memory ran out during drawing\n");
        }
        if (testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(failed_plots, 0);
}

TEST(PlotDrawingFaultSweep, EveryFailedAllocationOfTheDrawingEndsThePlotOrLeavesThePageWhole) {
    const test_support::TempFolder folder;
    const fs::path output = folder.path() / "out";
    const fs::path picture = folder.path() / "picture.png";
    write_picture(picture);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } plots[] = {
        // A page of 3 x 3 mm: the smallest that holds the whole sample
        // drawing, its picture from an image source among it, in a few dozen
        // dots each way.
        {"sample drawing", {"--output", output.string(), "--paper", "3x3"}},
        // A picture of one's own goes to the page through an image source alone.
        {"picture", {"--output", output.string(), "--image", picture.string()}},
    };
    for (const auto& plot : plots) {
        SCOPED_TRACE(plot.name);
        sweep_drawing(plot.arguments, output);
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace
