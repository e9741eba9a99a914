#pragma once

// Pages plotted through page end on devices driven by the host simulator:
// the sample databases whose conversion tables pass colours through, white
// paper, a page drawn with image rectangles whose printed colours the test
// knows beforehand, and what the plotter output, the status window's bars
// and the job inspector make of it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/progress_bars.h"
#include "tests/device/page_start_fixture.h"
#include "tools/jobcheck/decoder/job_decoder.h"

namespace page_end_fixture {

// The rows the printer gets: per device row its planes (red, green and blue
// for colour pages; one plane for grey and 1-bit pages).
using Raster = std::vector<std::vector<std::vector<std::uint8_t>>>;

// What a page should print: for every page pixel its printed colour (grey
// pages print each colour as its grey), or its ink on 1-bit pages. A page
// starts white; the rectangle helpers draw through the device's actions and
// note what each pixel should print.
class Drawn_Page {
  public:
    // Reads the device's window, page kind and palette: the page has started.
    explicit Drawn_Page(const DeviceRun& run);

    // A rectangle of page columns and rows (limits inclusive, row 0 at the
    // top) filled with a pattern of colours (pure black and white among
    // them), palette indexes, or ink, as the page's colour system takes it.
    void rectangle(std::int32_t first_column, std::int32_t first_row, std::int32_t last_column,
                   std::int32_t last_row);

    // The rows of the page as the printer should get them: the first
    // print-width pixels of each of the window's rows, 1-bit pixels repeated
    // to the device resolution.
    Raster expected() const;

    std::int32_t W = 0;
    std::int32_t H = 0;

  private:
    using Rgb = std::array<std::uint8_t, 3>;
    Rgb printed(std::uint32_t host_color) const;

    const DeviceRun& m_run;
    std::int32_t m_color_system;
    Page_Kind m_kind;
    std::int32_t m_print_width;
    std::int32_t m_x_repeat;
    std::int32_t m_y_repeat;
    std::vector<std::vector<Rgb>> m_colours; // by row, then column
    std::vector<std::vector<bool>> m_ink;
};

// The rows of a decoded page down to `rows`: rows the stream skipped or left
// out at the bottom are blank (white, or no ink).
Raster decoded_raster(const jobcheck::DecodedStream& stream, std::size_t rows,
                      std::size_t plane_bytes);

// Where two rasters first differ, for failure messages; empty when they
// are equal.
std::string first_difference(const Raster& got, const Raster& expected);

// The job with the bytes of its date packet zeroed.
std::vector<std::uint8_t> without_date(const jobcheck::DecodedJob& job);

} // namespace page_end_fixture

class PageEndTest : public PageStartTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // page_plot on white paper.
    static hostsim::PlotBuilder end_plot(int entry, int resolution);

    // Starts a page, lets `between` draw and change what it likes, then ends
    // the page. Exceptions of page end pass on.
    void plot_page(DeviceRun& run, const std::function<void(DeviceRun&)>& between);

    // The job the plotter output of the run got, decoded.
    static jobcheck::DecodedJob sent_job(const DeviceRun& run);
    // The temporary file of the name, whole.
    std::vector<std::uint8_t> temp_bytes(const std::string& name) const;

    // What the status window's bars were told.
    std::vector<platform::ProgressBarChange> bar_changes;
};
