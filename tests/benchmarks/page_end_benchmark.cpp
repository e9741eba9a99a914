// Whole pages through page end (rows read, converted through a 17^3 table
// and preprocessed, compressed, written into the stream file, wrapped into
// the job file and sent to a plotter output that keeps no bytes), against
// Little CMS's transform plus libtiff's PackBits of the same page, and
// memcpy of the page image's bytes, in the same run. Each page end also
// reports how far the process's peak resident memory rose above what was
// resident when it began (the page image included), and above what is
// resident once it has released the page image. Prints the ratios at the
// end.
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
#include "tests/benchmarks/run_times_reporter.h"
#include "tests/support/colour/csc1_lcms_transform.h"
#include "tests/support/colour/csc1_row_patterns.h"
#include "tests/support/colour/csc1_table_encoder.h"
#include "tests/support/job_output/memory_tiff.h"
#include "tests/support/media_database/sample_databases.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/driver_installation.h"
#include "tests/support/plotter_model/plugin_files.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/plot_builder.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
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
    int iterations;
};

constexpr PageCase kPages[] = {
    {"A1_300dpi_colour_cad", 1, 4, 300, 594, 841, Csc1RowKind::cad, 3},
    {"A1_300dpi_colour_photo", 1, 4, 300, 594, 841, Csc1RowKind::photo, 3},
    {"A0_600dpi_8bit_cad", 0, 256, 600, 841, 1189, Csc1RowKind::cad, 1},
    {"A0_600dpi_1bit_cad", 2, -2, 600, 841, 1189, Csc1RowKind::cad, 1},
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
            driver.install_database(media_db_fixture::sample_database_file_name(model),
                                    media_db_fixture::built_sample_database(model));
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

// A plot whose device has had its establish pass; each page is started,
// filled and, when the caller has not ended it, ended without a look.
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

void page_end(benchmark::State& state, const PageCase& page) {
    install();
    Plot plot(page);
    std::int64_t pixels = 0;
    std::int64_t peak_over_page = 0;
    std::int64_t peak_over_rest = 0;
    std::int64_t image_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plot.start_page();
        const Raster_Buffer& image = Access::page(plot.device());
        pixels = static_cast<std::int64_t>(image.m_width) * image.m_height;
        image_bytes = page_image_bytes(image, page.color_system);
        const std::size_t sent_before = plot.output().write_sizes.size();
        reset_peak();
        const std::int64_t resident = status_bytes("VmRSS:");
        state.ResumeTiming();
        plot.end_page();
        state.PauseTiming();
        const std::int64_t peak = status_bytes("VmHWM:");
        peak_over_page = std::max(peak_over_page, peak - resident);
        // Page end releases the page image: what remains is the process
        // without the page.
        peak_over_rest = std::max(peak_over_rest, peak - status_bytes("VmRSS:"));
        if (plot.output().write_sizes.size() == sent_before) {
            state.SkipWithError("page end sent nothing");
            break;
        }
        state.ResumeTiming();
    }
    std::uint64_t job_bytes = 0;
    for (const std::uint32_t size : plot.output().write_sizes) {
        job_bytes += size;
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["page_MB"] = static_cast<double>(image_bytes) / 1e6;
    state.counters["peak_over_page_MB"] = static_cast<double>(peak_over_page) / 1e6;
    state.counters["peak_over_rest_MB"] = static_cast<double>(peak_over_rest) / 1e6;
    state.counters["job_MB/page"] =
        static_cast<double>(job_bytes) / 1e6 / static_cast<double>(state.iterations());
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

// The same page's rows read from its image, made printed RGB, converted by
// Little CMS and each plane packed by libtiff; 1-bit rows repeated to the
// device resolution and packed.
void lcms_libtiff(benchmark::State& state, const PageCase& page) {
    install();
    Plot plot(page);
    Csc1LcmsTransform lcms(grid(), 0);
    if (!lcms.ok()) {
        state.SkipWithError("Little CMS refused the transform");
        return;
    }
    std::int64_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plot.start_page();
        Raster_Buffer& image = Access::page(plot.device());
        const auto width = static_cast<std::uint32_t>(Access::print_width(plot.device()));
        const auto rows = static_cast<std::uint32_t>(image.m_height - 1);
        pixels = static_cast<std::int64_t>(image.m_width) * image.m_height;
        const std::uint32_t repeat = static_cast<std::uint32_t>(Access::x_repeat(plot.device()));
        Atil::RowProviderInterface* provider = image.get_row_reader(0, 0);
        std::vector<std::uint8_t> stored(provider->rowBytes());
        std::vector<std::uint8_t> rgb(3 * width);
        std::vector<std::uint8_t> converted(3 * width);
        const std::uint32_t bit_bytes = (width * repeat + 7) / 8;
        std::vector<std::uint8_t> planes(page.color_system == 2 ? bit_bytes : 3 * width);
        PackBitsSink sink(page.color_system == 2 ? bit_bytes : width,
                          page.color_system == 2 ? rows : 3 * rows, page.color_system == 2 ? 1 : 3);
        state.ResumeTiming();
        for (std::uint32_t y = 0; y < rows; ++y) {
            provider->getNextRow(stored.data(), stored.size());
            if (page.color_system == 2) {
                std::fill(planes.begin(), planes.end(), 0);
                for (std::uint32_t x = 0; x < width; ++x) {
                    if ((stored[x / 8] << (x % 8)) & 0x80) {
                        for (std::uint32_t r = 0; r < repeat; ++r) {
                            const std::uint32_t bit = x * repeat + r;
                            planes[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
                        }
                    }
                }
                sink.strip(y, planes.data(), bit_bytes);
                continue;
            }
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t* out = &rgb[3 * x];
                if (page.color_system == 1) {
                    out[0] = stored[4 * x];
                    out[1] = stored[4 * x + 1];
                    out[2] = stored[4 * x + 2];
                    swap_black_and_white(out[0], out[1], out[2]);
                } else {
                    const auto& colour = g_palette_rgb_table[stored[x]];
                    out[0] = static_cast<std::uint8_t>(colour[0]);
                    out[1] = static_cast<std::uint8_t>(colour[1]);
                    out[2] = static_cast<std::uint8_t>(colour[2]);
                }
            }
            lcms.convert(rgb.data(), converted.data(), width);
            for (std::uint32_t c = 0; c < 3; ++c) {
                for (std::uint32_t x = 0; x < width; ++x) {
                    planes[c * width + x] = converted[3 * x + c];
                }
            }
            sink.strip(y, planes.data(), planes.size());
        }
        state.PauseTiming();
        plot.end_page();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

// memcpy of as many bytes as the page image holds.
void page_memcpy(benchmark::State& state, const PageCase& page) {
    install();
    std::int64_t bytes = 0;
    {
        Plot plot(page);
        plot.start_page();
        bytes = page_image_bytes(Access::page(plot.device()), page.color_system);
        plot.end_page();
    }
    const auto size = static_cast<std::size_t>(bytes);
    const std::unique_ptr<std::uint8_t[]> from(new std::uint8_t[size]);
    const std::unique_ptr<std::uint8_t[]> to(new std::uint8_t[size]);
    std::memset(from.get(), 1, size);
    std::memset(to.get(), 0, size);
    for (auto _ : state) {
        std::memcpy(to.get(), from.get(), size);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

std::string name_of(const char* engine, const PageCase& page) {
    return std::string("PageEnd/") + engine + "/" + page.name;
}

// The name the report gives a run registered as name_of.
std::string run_name(const char* engine, const PageCase& page) {
    const bool counted = std::strcmp(engine, "memcpy") != 0;
    return name_of(engine, page) +
           (counted ? "/iterations:" + std::to_string(page.iterations) : std::string()) +
           "/real_time";
}

void register_benchmarks() {
    for (const PageCase& page : kPages) {
        benchmark::RegisterBenchmark(name_of("page_end", page).c_str(), page_end, page)
            ->Iterations(page.iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(name_of("lcms_libtiff", page).c_str(), lcms_libtiff, page)
            ->Iterations(page.iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(name_of("memcpy", page).c_str(), page_memcpy, page)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

void print_ratios(const RunTimesReporter& reporter) {
    std::printf("\nWhole pages: Little CMS + libtiff over page end (higher is faster), and page "
                "end over memcpy of the page (lower is nearer):\n");
    for (const PageCase& page : kPages) {
        const double ours = reporter.time_of(run_name("page_end", page));
        const double anchor = reporter.time_of(run_name("lcms_libtiff", page));
        const double copy = reporter.time_of(run_name("memcpy", page));
        if (ours > 0.0 && anchor > 0.0 && copy > 0.0) {
            std::printf("%-24s %8.2fx faster   %8.2fx memcpy\n", page.name, anchor / ours,
                        ours / copy);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    return run_benchmarks(argc, argv, register_benchmarks, print_ratios);
}
