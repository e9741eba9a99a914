/*
 * Helpers for page-end tests, which draw known patterns onto a device page and then compare the
 * raster the device sends with the one expected. Drawn_Page reads the window, colour system, page
 * kind and repeat factors from a running DeviceRun. Each rectangle call both draws a deterministic
 * pattern through the host drawing calls and records the colour or ink expected at each pixel, and
 * expected() turns those records into rows of planes. decoded_raster rebuilds the same shape from
 * a decoded stream, first_difference reports the first mismatch, and without_date blanks the date
 * packets so two jobs can be compared byte for byte. PageEndTest installs pass-through databases
 * and records progress-bar changes for each test.
 */
#include "tests/device/page_end_fixture.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "tests/support/platform/file_contents.h"
#include "tools/hostsim/plot_drawing.h"
#include "tools/jobcheck/decoder/page_rows.h"

namespace page_end_fixture {

namespace {

// The alpha byte is full, so every pattern colour is opaque in the 32-bit host format.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// The pattern's host colour at a rectangle's row and column: a spread of
// colours with pure black and pure white columns among them.
std::uint32_t pattern_color(std::int32_t row, std::int32_t column) {
    // The 17 test runs before the 19 test, so columns that are multiples of both, 0 among them,
    // are black.
    if (column % 17 == 0) {
        return kOpaque;
    }
    if (column % 19 == 0) {
        return kOpaque | 0xFFFFFFu;
    }
    // Channels wrap at 256. For example, row 2, column 3 gives red 17, green 9 and blue 37.
    const auto red = static_cast<std::uint32_t>(column * 5 + row) & 0xFF;
    const auto green = static_cast<std::uint32_t>(column * 3) & 0xFF;
    const auto blue = static_cast<std::uint32_t>(row * 17 + column) & 0xFF;
    return kOpaque | red << 16 | green << 8 | blue;
}

// The index wraps at 256, so the drawn rectangle uses many palette entries.
std::uint8_t pattern_index(std::int32_t row, std::int32_t column) {
    return static_cast<std::uint8_t>(row * 7 + column);
}

bool pattern_ink(std::int32_t row, std::int32_t column) {
    return (row + column) % 3 == 0 || column % 5 == 0;
}

// Equal channels are kept exactly, so black and white stay 0 and 255. Otherwise the integer
// weighting gives, for example, (255,0,0) → 7650/100 = 76.
std::uint8_t grey_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (red == green && green == blue) {
        return red;
    }
    return static_cast<std::uint8_t>((red * 30 + green * 59 + blue * 11) / 100);
}

} // namespace

// The records are one row and one column larger than the window, so a rectangle ending at W or H,
// as in rectangle(0, 0, W, 10), stays in range.
Drawn_Page::Drawn_Page(const DeviceRun& run) : m_run(run) {
    const RasterDriverTestAccess access = run.access();
    const RasterDriverTestAccess::Window window = access.window();
    W = window.window_width;
    H = window.window_height;
    m_color_system = access.color_system();
    m_kind = access.page_kind();
    m_print_width = window.print_width;
    m_x_repeat = access.x_repeat();
    m_y_repeat = access.y_repeat();
    const auto rows = static_cast<std::size_t>(H + 1);
    const auto columns = static_cast<std::size_t>(W + 1);
    // Unpainted pixels are expected to be white, matching the white background colour set by
    // end_plot.
    m_colours.assign(rows, std::vector<Rgb>(columns, Rgb{255, 255, 255}));
    m_ink.assign(rows, std::vector<bool>(columns, false));
}

// Takes the low three bytes of the host colour as red, green and blue, ignoring alpha. On grey
// pages it returns the grey that grey_of gives, in every channel.
Drawn_Page::Rgb Drawn_Page::printed(std::uint32_t host_color) const {
    Rgb rgb{static_cast<std::uint8_t>(host_color >> 16), static_cast<std::uint8_t>(host_color >> 8),
            static_cast<std::uint8_t>(host_color)};
    if (m_kind == Page_Kind::grey) {
        const std::uint8_t grey = grey_of(rgb[0], rgb[1], rgb[2]);
        rgb = {grey, grey, grey};
    }
    return rgb;
}

void Drawn_Page::rectangle(std::int32_t first_column, std::int32_t first_row,
                           std::int32_t last_column, std::int32_t last_row) {
    const hostsim::PlotDrawing drawing(*m_run.device());
    // Rows are counted from the top, while the device y axis is flipped here, so row r is drawn at
    // H − r.
    const HT_DCI_Point first{first_column, H - first_row, 0};
    const HT_DCI_Point second{last_column, H - last_row, 0};
    const std::int32_t columns = last_column - first_column + 1;
    const std::int32_t rows = last_row - first_row + 1;
    const HT_Palette& palette = m_run.access().palette();

    std::vector<std::uint32_t> colors;
    std::vector<std::uint8_t> indexes;
    // Bit rows are padded to whole bytes: 10 columns need 2 bytes per row.
    const std::int32_t bit_row_bytes = (columns + 7) / 8;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rows * bit_row_bytes));
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            const auto row = static_cast<std::size_t>(first_row + r);
            const auto column = static_cast<std::size_t>(first_column + c);
            colors.push_back(pattern_color(r, c));
            indexes.push_back(pattern_index(r, c));
            if (pattern_ink(r, c)) {
                bits[static_cast<std::size_t>(r * bit_row_bytes + c / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (c % 8));
            }
            // Only the record for the current colour system is updated. Indexed pages store the
            // palette colour of each index, RGB pages store the pattern colour, and every other
            // system stores ink.
            switch (m_color_system) {
            case 0:
                m_colours[row][column] = printed(palette.get_entry(pattern_index(r, c)));
                break;
            case 1:
                m_colours[row][column] = printed(pattern_color(r, c));
                break;
            default:
                m_ink[row][column] = pattern_ink(r, c);
                break;
            }
        }
    }
    // The same pattern is drawn through the call that matches the colour system, so the recorded
    // expectations and the device input always describe the same pixels.
    switch (m_color_system) {
    case 0:
        drawing.index8_image(first, second, columns, indexes.data());
        break;
    case 1:
        drawing.rgb32_image(first, second, columns * 4,
                            reinterpret_cast<const std::uint8_t*>(colors.data()));
        break;
    default:
        // Rows in the device's own format: set bits are ink on white paper.
        drawing.bitonal_image(first, second, bit_row_bytes, bits.data(), 3);
        break;
    }
}

// Covers rows 0 to H − 1 and columns up to the print width, so the extra record row and column are
// not compared.
Raster Drawn_Page::expected() const {
    Raster raster;
    const auto width = static_cast<std::size_t>(m_print_width);
    for (std::int32_t y = 0; y < H; ++y) {
        const auto row = static_cast<std::size_t>(y);
        std::vector<std::vector<std::uint8_t>> planes;
        if (m_kind == Page_Kind::one_bit) {
            // One-bit rows are widened: each recorded pixel becomes m_x_repeat bits. For example,
            // a print width of 10 with a repeat of 2 gives 20 bits, packed into 3 bytes.
            const std::size_t bits = width * static_cast<std::size_t>(m_x_repeat);
            std::vector<std::uint8_t> plane((bits + 7) / 8);
            for (std::size_t x = 0; x < bits; ++x) {
                if (m_ink[row][x / static_cast<std::size_t>(m_x_repeat)]) {
                    plane[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
            // Each one-bit row is emitted m_y_repeat times. Grey and colour rows are emitted once.
            for (std::int32_t copy = 0; copy < m_y_repeat; ++copy) {
                raster.push_back({plane});
            }
            continue;
        }
        // Colour pages have three planes and grey pages one, taken from the first channel of the
        // recorded colour.
        const std::size_t plane_count = m_kind == Page_Kind::colour ? 3 : 1;
        planes.assign(plane_count, std::vector<std::uint8_t>(width));
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t p = 0; p < plane_count; ++p) {
                planes[p][x] = m_colours[row][x][p];
            }
        }
        raster.push_back(planes);
    }
    return raster;
}

Raster decoded_raster(const jobcheck::DecodedStream& stream, std::size_t rows,
                      std::size_t plane_bytes) {
    const bool one_bit = stream.page.format == jobcheck::RasterFormat::one_bit;
    const std::size_t plane_count = stream.page.format == jobcheck::RasterFormat::colour ? 3 : 1;
    // Rows missing from the stream count as blank paper: 0 for one-bit planes (no ink) and 255 for
    // sample planes (white).
    const std::vector<std::uint8_t> blank(plane_bytes, one_bit ? 0 : 255);
    Raster raster(rows, std::vector<std::vector<std::uint8_t>>(plane_count, blank));
    for (const jobcheck::PageRow& row : jobcheck::decode_page_rows(stream)) {
        // Rows beyond the given count are appended in decode order, so a longer stream shows up as
        // a length difference.
        if (row.y < rows) {
            raster[row.y] = row.planes;
        } else {
            raster.push_back(row.planes);
        }
    }
    return raster;
}

// Checks sizes before values, from rows to planes to bytes, and returns the first difference it
// finds, so a message gives one exact place.
std::string first_difference(const Raster& got, const Raster& expected) {
    if (got.size() != expected.size()) {
        return std::to_string(got.size()) + " rows, not " + std::to_string(expected.size());
    }
    for (std::size_t y = 0; y < got.size(); ++y) {
        if (got[y].size() != expected[y].size()) {
            return "row " + std::to_string(y) + ": another number of planes";
        }
        for (std::size_t p = 0; p < got[y].size(); ++p) {
            const std::vector<std::uint8_t>& a = got[y][p];
            const std::vector<std::uint8_t>& b = expected[y][p];
            if (a.size() != b.size()) {
                return "row " + std::to_string(y) + " plane " + std::to_string(p) + ": " +
                       std::to_string(a.size()) + " bytes, not " + std::to_string(b.size());
            }
            for (std::size_t x = 0; x < a.size(); ++x) {
                if (a[x] != b[x]) {
                    std::ostringstream text;
                    text << "row " << y << " plane " << p << " byte " << x << ": " << int(a[x])
                         << ", not " << int(b[x]);
                    return text.str();
                }
            }
        }
    }
    // An empty string means the rasters are identical.
    return {};
}

std::vector<std::uint8_t> without_date(const jobcheck::DecodedJob& job) {
    std::vector<std::uint8_t> bytes = job.file;
    for (const jobcheck::JobPacket& packet : job.packets) {
        // Only the payload bytes of date packets are zeroed, so packet headers and lengths still
        // take part in the comparison.
        if (packet.summary.starts_with("date and time")) {
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(packet.payload.offset),
                        packet.payload.size, 0);
        }
    }
    return bytes;
}

} // namespace page_end_fixture

// The base SetUp runs first, so the pass-through databases are installed over whatever it set up.
void PageEndTest::SetUp() {
    PageStartTest::SetUp();
    // Built once per process: the pass-through variants of the three models.
    static const std::map<int, media_db_builder::BuiltDatabase> pass_through = [] {
        std::map<int, media_db_builder::BuiltDatabase> built;
        for (const int model : {2100, 2200, 2300}) {
            built.emplace(model, media_db_builder::build_database(sample_data::sample_database(
                                     model, sample_data::SampleTables::pass_through)));
        }
        return built;
    }();
    // Installing every model means that tests of any of the three models find their database.
    for (const auto& [model, built] : pass_through) {
        install(model, built);
    }
    // Every bar change is recorded, so the tests can check that each created window was destroyed.
    platform::set_progress_bar_observer(
        [this](const platform::ProgressBarChange& change) { bar_changes.push_back(change); });
}

void PageEndTest::TearDown() {
    // The observer is cleared before the base teardown, so that teardown cannot push changes
    // through a this pointer that is about to become invalid.
    platform::set_progress_bar_observer({});
    PageStartTest::TearDown();
}

hostsim::PlotBuilder PageEndTest::end_plot(int entry, int resolution) {
    // A white back colour matches the white default of Drawn_Page's records for pixels that
    // nothing is drawn on.
    return page_plot(entry, resolution).custom_item(u"RASTER_RGB_Back_Color", 0x00FFFFFF);
}

// Page start, the caller's step and end_picture_all run in this order, so the caller acts on a
// started page before it ends.
void PageEndTest::plot_page(DeviceRun& run, const std::function<void(DeviceRun&)>& between) {
    start_page(run);
    between(run);
    run.device()->end_picture_all();
}

jobcheck::DecodedJob PageEndTest::sent_job(const DeviceRun& run) {
    // Decodes the bytes the plotter output received, so tests check what was sent and not the
    // files left behind.
    return jobcheck::decode_job(run.plotter_output()->bytes);
}

std::vector<std::uint8_t> PageEndTest::temp_bytes(const std::string& name) const {
    // Reads a file from the test's temp folder, such as the stream or job file, as raw bytes.
    const std::string bytes = test_support::read_file((temp_folder() / name).string());
    return {bytes.begin(), bytes.end()};
}
