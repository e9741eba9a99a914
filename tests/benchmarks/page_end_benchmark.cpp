// Whole pages through page end (rows read, converted through a 17^3 table
// and preprocessed, compressed, written into the stream file, wrapped into
// the job file and sent to a plotter output that keeps no bytes), against
// the same page's work done with established libraries, and memcpy of the
// page image's bytes. The anchor reads the same rows from the page image:
// 32-bit rows made printed RGB and converted by Little CMS, 8-bit rows
// mapped through the palette's 256 printed colours converted once by Little
// CMS, 1-bit rows spread to the device resolution through a table of the
// 256 byte values; libtiff packs each plane with PackBits.
//
// The three contenders run in turn, round by round, on the same page, so
// that a load that comes and goes on the machine falls on all of them; a
// first round warms caches and files and is not counted. The report gives
// the median of the rounds with their quartiles, and the ratio of the
// anchor's time to page end's taken in each round, so under the same load:
// its median, quartiles and extremes. Each page end also reports how far
// the process's peak resident memory rose above what was resident when it
// began (the page image included), and above what is resident once it has
// released the page image.
//
// Pages: A1 at 300 dpi in 32-bit colour with CAD line art and with a photo,
// A0 at 600 dpi as an 8-bit palette page and as a 1-bit page of line art.
#include "device/palette_rgb_table.h"
#include "device/raster_driver.h"
#include "device/swap_black_and_white.h"
#include "platform/host/ht_plotter_io.h"
#include "platform/mfc/afx_module_state.h"
#include "platform/win/files.h"
#include "platform/win/libraries.h"
#include "platform/win/temp_path.h"
#include "plotter_model/mfcdll1_app.h"
#include "tests/benchmarks/round_spread.h"
#include "tests/benchmarks/run_times_reporter.h"
#include "tests/support/colour/csc1_lcms_transform.h"
#include "tests/support/colour/csc1_row_patterns.h"
#include "tests/support/job_output/memory_tiff.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/driver_installation.h"
#include "tests/support/plotter_model/plugin_files.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/plot_builder.h"
#include "tools/sample_data/sample_databases.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The benchmark's way into the device's page.
struct RasterDriverTestAccess {
    static Raster_Buffer& page(HT_Plotter_Device_Data& device) {
        return static_cast<RASTER_Driver&>(device).m_raster_buffer;
    }
    static std::int32_t print_width(HT_Plotter_Device_Data& device) {
        return static_cast<RASTER_Driver&>(device).m_print_width;
    }
    static std::int32_t x_repeat(HT_Plotter_Device_Data& device) {
        return static_cast<RASTER_Driver&>(device).m_x_repeat;
    }
    static std::u16string temp_path(HT_Plotter_Device_Data& device) {
        return static_cast<RASTER_Driver&>(device).m_temp_path;
    }
};

namespace {

using Access = RasterDriverTestAccess;

struct PageCase {
    const char* name;
    int color_system; // 0 8-bit palette, 1 32-bit RGB, 2 bitonal
    int color_depth;
    int dpi;
    double width_mm;
    double height_mm;
    Csc1RowKind content;
    int rounds; // counted, after the warming round
};

constexpr PageCase kPages[] = {
    {"A1_300dpi_colour_cad", 1, 4, 300, 594, 841, Csc1RowKind::cad, 41},
    {"A1_300dpi_colour_photo", 1, 4, 300, 594, 841, Csc1RowKind::photo, 15},
    {"A0_600dpi_8bit_cad", 0, 256, 600, 841, 1189, Csc1RowKind::cad, 15},
    {"A0_600dpi_1bit_cad", 2, -2, 600, 841, 1189, Csc1RowKind::cad, 31},
};

// Distinct rows of content, repeated down the page.
constexpr std::uint32_t kPatternRows = 64;

const Csc1TableContent& grid() {
    static const Csc1TableContent content = csc1_make_content(17, false, Csc1GridKind::smooth);
    return content;
}

// The English build installed as the host finds it, the sample databases in
// the printer-driver folder and a temporary folder of the run's own.
struct Installation {
    plotter_fixture::DriverInstallation driver{plugin_folder() / "rstdvex10_10Res.dll"};
    test_support::TempFolder temp;

    Installation() {
        AfxGetStaticModuleState()->m_hCurrentInstanceHandle = driver.module();
        theApp.m_hResourceDll = LoadLibraryW(english_resource_library().c_str());
        for (const int model : {2100, 2200}) {
            driver.install_database(sample_data::sample_database_file_name(model),
                                    sample_data::built_sample_database(model));
        }
        platform::set_temp_folder(temp.path() / "user");
        plotter_output::arm({.discard_bytes = true});
    }
};

// Made once, before the first plot.
void install() {
    static Installation installation;
}

hostsim::PlotBuilder plot_of(const PageCase& page) {
    hostsim::PlotBuilder plot;
    plot.media_size(u"PAGE", u"PAGE", page.width_mm, page.height_mm)
        .media(u"PAGE")
        .printable_area(
            {0, static_cast<float>(page.width_mm), 0, static_cast<float>(page.height_mm)})
        .res_color_mem_entry(page.color_system, page.color_depth,
                             {{static_cast<float>(page.dpi), static_cast<float>(page.dpi)}})
        .custom_item(u"Device_ID", 0)
        .custom_item(u"ClipID", 101)
        .custom_item(u"ClipOptMode", 2)
        .custom_item(u"PrintQuality", 0)
        .custom_item(u"ClipPrintMethod", 2)
        .custom_item(u"ClipRes", page.dpi == 300 ? 1 : 2)
        .custom_item(u"RASTER_RGB_Back_Color", 0x00FFFFFF);
    return plot;
}

// The page's image rows as the colour system stores the content: 32-bit
// pixels with black and white exchanged, palette indexes (white is the
// background, index 0; other colours the host's cube), or bits of ink.
std::vector<std::vector<std::uint8_t>> stored_rows(const PageCase& page, std::uint32_t width) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::uint32_t y = 0; y < kPatternRows; ++y) {
        const std::vector<std::uint8_t> rgb = csc1_make_row(page.content, width, y + 1);
        std::vector<std::uint8_t> row;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t r = rgb[3 * x];
            std::uint8_t g = rgb[3 * x + 1];
            std::uint8_t b = rgb[3 * x + 2];
            const bool white = r == 255 && g == 255 && b == 255;
            if (page.color_system == 1) {
                swap_black_and_white(r, g, b);
                row.insert(row.end(), {r, g, b, 255});
            } else if (page.color_system == 0) {
                row.push_back(
                    white ? 0 : static_cast<std::uint8_t>(1 + r / 43 * 36 + g / 43 * 6 + b / 43));
            } else {
                if (x % 8 == 0) {
                    row.push_back(0);
                }
                row.back() |= white ? 0 : static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A plot whose device has had its establish pass; each page is started and
// filled, then ended by page end or dropped.
class Plot {
  public:
    explicit Plot(const PageCase& page)
        : m_page(page), m_run(HD_Create_Plotter_Device, plot_of(page).standard_definition()) {
        m_run.drive({}, hostsim::Step::configuration);
    }

    HT_Plotter_Device_Data& device() { return *m_run.device(); }
    const plotter_output::Record& output() const { return *m_run.plotter_output(); }

    // Page start with the content in the page image, and the page's
    // conversion table replaced by the 17^3 grid.
    void start_page() {
        m_run.device()->begin_picture_all(&m_document);
        Raster_Buffer& image = Access::page(device());
        if (!m_rows || m_rows_width != image.m_width) {
            m_rows_width = image.m_width;
            m_rows = std::make_unique<std::vector<std::vector<std::uint8_t>>>(
                stored_rows(m_page, static_cast<std::uint32_t>(image.m_width)));
        }
        for (std::int32_t y = 0; y < image.m_height; ++y) {
            image.m_image_context->putRow(
                y, 0, image.m_width, (*m_rows)[static_cast<std::size_t>(y) % kPatternRows].data());
        }
        if (m_page.color_system != 2) {
            const std::vector<std::uint8_t> table = csc1_encode_table(grid());
            test_support::write_file(platform::to_native_path(Access::temp_path(device())) +
                                         "csc1.tbl",
                                     std::string(table.begin(), table.end()));
        }
    }

    void end_page() { m_run.device()->end_picture_all(); }

    // Drops the page without page end, once the anchor has read it.
    void abandon_page() { Access::page(device()).release_image(); }

  private:
    const PageCase& m_page;
    hostsim::HostRun m_run;
    HT_Document_Info m_document{};
    std::int32_t m_rows_width = 0;
    std::unique_ptr<std::vector<std::vector<std::uint8_t>>> m_rows;
};

// The process's resident memory and its peak, in bytes.
std::int64_t status_bytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stoll(line.substr(std::strlen(field))) * 1024;
        }
    }
    return 0;
}

// Starts a new peak at the present resident size.
void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::int64_t page_image_bytes(const Raster_Buffer& image, int color_system) {
    const std::int64_t width = image.m_width;
    const std::int64_t row = color_system == 1   ? 4 * width
                             : color_system == 0 ? width
                                                 : (width + 7) / 8;
    return row * image.m_height;
}

template <typename Work> double seconds_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct PageEndRound {
    double seconds = 0.0;
    std::int64_t image_bytes = 0;
    std::int64_t peak_over_page = 0;
    std::int64_t peak_over_rest = 0;
    std::uint64_t sent_bytes = 0;
};

// One page started, filled and ended by page end, which alone is timed.
PageEndRound page_end_round(Plot& plot, const PageCase& page) {
    PageEndRound round;
    plot.start_page();
    round.image_bytes = page_image_bytes(Access::page(plot.device()), page.color_system);
    const std::size_t sent_before = plot.output().write_sizes.size();
    reset_peak();
    const std::int64_t resident = status_bytes("VmRSS:");
    round.seconds = seconds_of([&plot] { plot.end_page(); });
    const std::int64_t peak = status_bytes("VmHWM:");
    round.peak_over_page = peak - resident;
    // Page end releases the page image: what remains is the process
    // without the page.
    round.peak_over_rest = peak - status_bytes("VmRSS:");
    const std::vector<std::uint32_t>& sizes = plot.output().write_sizes;
    for (std::size_t write = sent_before; write < sizes.size(); ++write) {
        round.sent_bytes += sizes[write];
    }
    return round;
}

// libtiff writing PackBits strips of `strip_rows` rows into a sink that
// only counts the bytes, so that a page's worth is not kept.
class PackBitsSink {
  public:
    PackBitsSink(std::uint32_t row_bytes, std::uint32_t rows, std::uint32_t strip_rows) {
        m_tiff = TIFFClientOpen("sink", "w", this, read, write, seek, close, size, map, unmap);
        memory_tiff::set_grey_packbits_fields(m_tiff, row_bytes, rows, strip_rows);
    }
    ~PackBitsSink() { TIFFClose(m_tiff); }
    PackBitsSink(const PackBitsSink&) = delete;
    PackBitsSink& operator=(const PackBitsSink&) = delete;

    void strip(std::uint32_t index, std::uint8_t* bytes, std::size_t size) {
        TIFFWriteEncodedStrip(m_tiff, index, bytes, static_cast<tmsize_t>(size));
    }

  private:
    static PackBitsSink& of(thandle_t handle) { return *static_cast<PackBitsSink*>(handle); }
    static tmsize_t read(thandle_t, void*, tmsize_t) { return 0; }
    static tmsize_t write(thandle_t handle, void*, tmsize_t size) {
        of(handle).m_position += static_cast<std::uint64_t>(size);
        of(handle).m_size = std::max(of(handle).m_size, of(handle).m_position);
        return size;
    }
    static toff_t seek(thandle_t handle, toff_t offset, int whence) {
        PackBitsSink& sink = of(handle);
        sink.m_position = (whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? sink.m_position
                                                : sink.m_size) +
                          offset;
        return sink.m_position;
    }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) { return of(handle).m_size; }
    static int map(thandle_t, void**, toff_t*) { return 0; }
    static void unmap(thandle_t, void*, toff_t) {}

    TIFF* m_tiff = nullptr;
    std::uint64_t m_position = 0;
    std::uint64_t m_size = 0;
};

// What the anchor reads of the plot's page: its rows from the top, each
// print_width pixels wide, 1-bit pixels repeated x_repeat times.
struct AnchorPage {
    Atil::RowProviderInterface* provider;
    std::uint32_t print_width;
    std::uint32_t rows;
    std::uint32_t x_repeat;
};

// 32-bit rows made printed RGB, converted by Little CMS and split into
// planes.
double colour_rows(const AnchorPage& page, Csc1LcmsTransform& lcms) {
    const std::uint32_t width = page.print_width;
    std::vector<std::uint8_t> stored(page.provider->rowBytes());
    std::vector<std::uint8_t> rgb(3 * width);
    std::vector<std::uint8_t> converted(3 * width);
    std::vector<std::uint8_t> planes(3 * width);
    PackBitsSink sink(width, 3 * page.rows, 3);
    return seconds_of([&] {
        for (std::uint32_t y = 0; y < page.rows; ++y) {
            page.provider->getNextRow(stored.data(), stored.size());
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t* out = &rgb[3 * x];
                out[0] = stored[4 * x];
                out[1] = stored[4 * x + 1];
                out[2] = stored[4 * x + 2];
                swap_black_and_white(out[0], out[1], out[2]);
            }
            lcms.convert(rgb.data(), converted.data(), width);
            for (std::uint32_t c = 0; c < 3; ++c) {
                for (std::uint32_t x = 0; x < width; ++x) {
                    planes[c * width + x] = converted[3 * x + c];
                }
            }
            sink.strip(y, planes.data(), planes.size());
        }
    });
}

// 8-bit rows: the palette's 256 printed colours converted once by Little
// CMS, then each pixel's converted colour looked up by its index into the
// planes.
double palette_rows(const AnchorPage& page, Csc1LcmsTransform& lcms) {
    const std::uint32_t width = page.print_width;
    std::vector<std::uint8_t> stored(page.provider->rowBytes());
    std::array<std::uint8_t, 3 * 256> printed{};
    std::array<std::uint8_t, 3 * 256> converted{};
    std::vector<std::uint8_t> planes(3 * width);
    PackBitsSink sink(width, 3 * page.rows, 3);
    return seconds_of([&] {
        for (std::size_t index = 0; index < 256; ++index) {
            for (std::size_t c = 0; c < 3; ++c) {
                printed[3 * index + c] = static_cast<std::uint8_t>(g_palette_rgb_table[index][c]);
            }
        }
        lcms.convert(printed.data(), converted.data(), 256);
        for (std::uint32_t y = 0; y < page.rows; ++y) {
            page.provider->getNextRow(stored.data(), stored.size());
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint8_t* colour = &converted[3 * std::size_t{stored[x]}];
                planes[x] = colour[0];
                planes[width + x] = colour[1];
                planes[2 * width + x] = colour[2];
            }
            sink.strip(y, planes.data(), planes.size());
        }
    });
}

// Spreads rows of 1-bit pixels, most significant bit first, to `repeat`
// bits per pixel through a table of the 256 byte values: each input byte
// becomes `repeat` output bytes, stored as one 8-byte word whose tail the
// next byte's word overwrites. Pixels after the row's width are dropped.
class BitSpreader {
  public:
    static constexpr std::uint32_t kMaxRepeat = 8;

    BitSpreader(std::uint32_t pixels, std::uint32_t repeat)
        : m_repeat(repeat), m_whole_bytes(pixels / 8), m_last_bits(pixels % 8),
          m_row_bytes((pixels * repeat + 7) / 8), m_row((m_whole_bytes + 1) * repeat + 8) {
        for (unsigned value = 0; value < 256; ++value) {
            std::array<std::uint8_t, 8> bytes{};
            for (std::uint32_t bit = 0; bit < 8; ++bit) {
                if (((value << bit) & 0x80) == 0) {
                    continue;
                }
                for (std::uint32_t out = bit * repeat; out < (bit + 1) * repeat; ++out) {
                    bytes[out / 8] |= static_cast<std::uint8_t>(0x80 >> (out % 8));
                }
            }
            std::memcpy(&m_table[value], bytes.data(), bytes.size());
        }
    }

    std::uint32_t row_bytes() const { return m_row_bytes; }

    std::uint8_t* spread(const std::uint8_t* bits) {
        std::uint8_t* out = m_row.data();
        for (std::uint32_t i = 0; i < m_whole_bytes; ++i, out += m_repeat) {
            std::memcpy(out, &m_table[bits[i]], sizeof(std::uint64_t));
        }
        if (m_last_bits != 0) {
            const auto last =
                static_cast<std::uint8_t>(bits[m_whole_bytes] & (0xFF00 >> m_last_bits));
            std::memcpy(out, &m_table[last], sizeof(std::uint64_t));
        }
        return m_row.data();
    }

  private:
    std::array<std::uint64_t, 256> m_table{};
    std::uint32_t m_repeat;
    std::uint32_t m_whole_bytes;
    std::uint32_t m_last_bits;
    std::uint32_t m_row_bytes;
    std::vector<std::uint8_t> m_row;
};

// 1-bit rows spread to the device resolution, each packed as it is.
double bit_rows(const AnchorPage& page) {
    std::vector<std::uint8_t> stored(page.provider->rowBytes());
    BitSpreader spreader(page.print_width, page.x_repeat);
    PackBitsSink sink(spreader.row_bytes(), page.rows, 1);
    return seconds_of([&] {
        for (std::uint32_t y = 0; y < page.rows; ++y) {
            page.provider->getNextRow(stored.data(), stored.size());
            sink.strip(y, spreader.spread(stored.data()), spreader.row_bytes());
        }
    });
}

// One page started and filled, its rows converted and packed by the anchor,
// which alone is timed, and the page dropped; nothing when the page's
// repeat is beyond what the 1-bit anchor spreads.
std::optional<double> anchor_round(Plot& plot, Csc1LcmsTransform& lcms, const PageCase& page) {
    plot.start_page();
    Raster_Buffer& image = Access::page(plot.device());
    const AnchorPage rows{image.get_row_reader(0, 0),
                          static_cast<std::uint32_t>(Access::print_width(plot.device())),
                          static_cast<std::uint32_t>(image.m_height - 1),
                          static_cast<std::uint32_t>(Access::x_repeat(plot.device()))};
    std::optional<double> seconds;
    if (page.color_system == 1) {
        seconds = colour_rows(rows, lcms);
    } else if (page.color_system == 0) {
        seconds = palette_rows(rows, lcms);
    } else if (rows.x_repeat >= 1 && rows.x_repeat <= BitSpreader::kMaxRepeat) {
        seconds = bit_rows(rows);
    }
    plot.abandon_page();
    return seconds;
}

// memcpy of as many bytes as the page image holds.
class PageCopy {
  public:
    explicit PageCopy(std::int64_t bytes)
        : m_size(static_cast<std::size_t>(bytes)), m_from(new std::uint8_t[m_size]),
          m_to(new std::uint8_t[m_size]) {
        std::memset(m_from.get(), 1, m_size);
        std::memset(m_to.get(), 0, m_size);
    }

    double seconds() {
        return seconds_of([this] {
            std::memcpy(m_to.get(), m_from.get(), m_size);
            benchmark::DoNotOptimize(m_to.get());
            benchmark::ClobberMemory();
        });
    }

  private:
    std::size_t m_size;
    std::unique_ptr<std::uint8_t[]> m_from;
    std::unique_ptr<std::uint8_t[]> m_to;
};

struct PageResult {
    const PageCase* page = nullptr;
    RoundSpread page_end{};
    RoundSpread anchor{};
    RoundSpread copy{};
    // Anchor over page end of each round.
    RoundSpread ratio{};
    std::int64_t peak_over_page = 0;
    std::int64_t peak_over_rest = 0;
};

// The pages measured in this run, in order.
std::vector<PageResult>& results() {
    static std::vector<PageResult> measured;
    return measured;
}

double ms(double seconds) {
    return seconds * 1e3;
}

double mb(std::int64_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

// Page end, the anchor and memcpy in turn on one page, round by round. The
// run's time is page end's median.
void page_rounds(benchmark::State& state, const PageCase& page) {
    install();
    Plot plot(page);
    Csc1LcmsTransform lcms(grid(), 0);
    if (!lcms.ok()) {
        state.SkipWithError("Little CMS refused the transform");
        return;
    }
    PageResult result{&page};
    std::vector<double> ours;
    std::vector<double> anchor;
    std::vector<double> copy;
    std::vector<double> ratio;
    PageEndRound last;
    std::unique_ptr<PageCopy> page_copy;
    const char* failure = nullptr;
    for (auto _ : state) {
        for (int round = 0; round <= page.rounds && failure == nullptr; ++round) {
            last = page_end_round(plot, page);
            const std::optional<double> anchored = anchor_round(plot, lcms, page);
            if (!page_copy) {
                page_copy = std::make_unique<PageCopy>(last.image_bytes);
            }
            const double copied = page_copy->seconds();
            if (last.sent_bytes == 0) {
                failure = "page end sent nothing";
            } else if (!anchored) {
                failure = "the 1-bit anchor does not spread pixels this often";
            } else if (round > 0) {
                ours.push_back(last.seconds);
                anchor.push_back(*anchored);
                copy.push_back(copied);
                ratio.push_back(*anchored / last.seconds);
                result.peak_over_page = std::max(result.peak_over_page, last.peak_over_page);
                result.peak_over_rest = std::max(result.peak_over_rest, last.peak_over_rest);
            }
        }
        if (failure != nullptr) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(spread_of(ours).median);
    }
    if (failure != nullptr) {
        return;
    }
    result.page_end = spread_of(ours);
    result.anchor = spread_of(anchor);
    result.copy = spread_of(copy);
    result.ratio = spread_of(ratio);
    results().push_back(result);
    state.counters["rounds"] = page.rounds;
    state.counters["page_end_ms"] = ms(result.page_end.median);
    state.counters["anchor_ms"] = ms(result.anchor.median);
    state.counters["memcpy_ms"] = ms(result.copy.median);
    state.counters["anchor/page_end"] = result.ratio.median;
    state.counters["page_MB"] = mb(last.image_bytes);
    state.counters["job_MB/page"] = mb(static_cast<std::int64_t>(last.sent_bytes));
    state.counters["peak_over_page_MB"] = mb(result.peak_over_page);
    state.counters["peak_over_rest_MB"] = mb(result.peak_over_rest);
}

void register_benchmarks() {
    for (const PageCase& page : kPages) {
        benchmark::RegisterBenchmark((std::string("PageEnd/") + page.name).c_str(), page_rounds,
                                     page)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
}

void print_results(const RunTimesReporter&) {
    if (results().empty()) {
        return;
    }
    std::printf("\nWhole pages, page end, the anchor (Little CMS + libtiff) and memcpy in turn: "
                "median ms [quartiles] of the counted rounds.\n"
                "anchor/page end, taken in each round: median [quartiles] min-max; above 1 page "
                "end is faster, below 1 it is slower.\n"
                "pe/memcpy: page end's median over memcpy's (lower is nearer). peak MB: the most "
                "page end raised the peak resident memory above the process with its page.\n");
    std::printf("%-24s %6s %24s %24s %36s %10s %10s\n", "page", "rounds", "page end ms",
                "anchor ms", "anchor/page end", "pe/memcpy", "peak MB");
    for (const PageResult& result : results()) {
        const auto timing = [](const RoundSpread& spread) {
            char text[64];
            std::snprintf(text, sizeof text, "%8.1f [%6.1f-%6.1f]", ms(spread.median),
                          ms(spread.low_quartile), ms(spread.high_quartile));
            return std::string(text);
        };
        char ratio[64];
        std::snprintf(ratio, sizeof ratio, "%6.2fx [%.2f-%.2f] %.2f-%.2f", result.ratio.median,
                      result.ratio.low_quartile, result.ratio.high_quartile, result.ratio.min,
                      result.ratio.max);
        std::printf("%-24s %6d %24s %24s %36s %9.2fx %10.1f\n", result.page->name,
                    result.page->rounds, timing(result.page_end).c_str(),
                    timing(result.anchor).c_str(), ratio,
                    result.page_end.median / result.copy.median, mb(result.peak_over_page));
    }
}

} // namespace

int main(int argc, char** argv) {
    return run_benchmarks(argc, argv, register_benchmarks, print_results);
}
