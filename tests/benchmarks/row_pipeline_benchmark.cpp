// Page end's row pipeline on a colour page (read from the 32-bit page image,
// conversion through a 17^3 table, preprocessing, PackBits of the three
// planes, the raster commands) against Little CMS's transform of the same
// rows through the same grid plus libtiff's PackBits of the planes, in the
// same run. Prints the ratios at the end.

#include "device/page_colour_objects.h"
#include "device/raster_buffer.h"
#include "device/raster_row_emitter.h"
#include "device/raster_row_reader.h"
#include "device/swap_black_and_white.h"
#include "tests/benchmarks/run_times_reporter.h"
#include "tests/support/colour/csc1_lcms_transform.h"
#include "tests/support/colour/csc1_row_patterns.h"
#include "tests/support/job_output/memory_tiff.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each iteration processes this many rows; report divides by it to give per-row figures.
constexpr std::uint32_t kRows = 8;
// A1 at 300 dpi, A1 at 600 dpi, a 44-inch roll at 600 dpi.
constexpr std::uint32_t kWidths[] = {7016, 14031, 26400};

// name is used both in the registered benchmark names and as the row label of the ratio table.
struct Content {
    const char* name;
    Csc1RowKind kind;
};

constexpr Content kContents[] = {{"blank", Csc1RowKind::white},
                                 {"cad", Csc1RowKind::cad},
                                 {"gradient", Csc1RowKind::gradient},
                                 {"photo", Csc1RowKind::photo}};

// A 17-point smooth grid, built once. Both engines convert through this same content, so their
// outputs are comparable.
const Csc1TableContent& grid() {
    static const Csc1TableContent content = csc1_make_content(17, false, Csc1GridKind::smooth);
    return content;
}

// kRows rows of print_width pixels, as a page image (the device window is
// nine pixels wider, the image one more) and as the printed RGB rows.
struct Page {
    // print_width + 9; for example, 7016 gives a window of 7025, and the image is 7026 wide.
    std::int32_t window_width;
    Raster_Buffer image;
    std::vector<std::vector<std::uint8_t>> printed;

    Page(Csc1RowKind kind, std::uint32_t print_width)
        : window_width(static_cast<std::int32_t>(print_width) + 9) {
        const auto image_width = static_cast<std::uint32_t>(window_width) + 1;
        // One row taller than the kRows rows that are written.
        image.create_image(static_cast<std::int32_t>(image_width), kRows + 1,
                           Raster_Buffer::kThirtyTwoBits, 3);
        std::vector<std::uint8_t> stored(4 * image_width);
        for (std::uint32_t y = 0; y < kRows; ++y) {
            const std::vector<std::uint8_t> row = csc1_make_row(kind, image_width, y + 1);
            for (std::uint32_t x = 0; x < image_width; ++x) {
                std::uint8_t rgb[3] = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
                // Only the stored page image gets the swapped colours; printed keeps the unswapped
                // row, which is what the Little CMS path converts.
                swap_black_and_white(rgb[0], rgb[1], rgb[2]);
                stored[4 * x] = rgb[0];
                stored[4 * x + 1] = rgb[1];
                stored[4 * x + 2] = rgb[2];
                // The fourth byte of each 32-bit pixel is set to 255.
                stored[4 * x + 3] = 255;
            }
            image.m_image_context->putRow(static_cast<std::int32_t>(y), 0,
                                          static_cast<std::int32_t>(image_width), stored.data());
            // Keeps only the first print_width pixels, 3 bytes each, which is the width the other
            // path converts.
            printed.emplace_back(row.begin(), row.begin() + 3 * print_width);
        }
    }
};

// A stream that takes every byte and keeps only their count.
std::FILE* counting_sink(std::size_t& count) {
    // fopencookie: only write is given, and the cookie is the caller's counter. Each write adds
    // its size and reports every byte as taken.
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char*, std::size_t size) -> ssize_t {
        *static_cast<std::size_t*>(cookie) += size;
        return static_cast<ssize_t>(size);
    };
    std::FILE* sink = fopencookie(&count, "w", functions);
    if (sink != nullptr) {
        // With a 1 MiB full buffer, bytes reach the counter in large chunks, so written is
        // complete only after the fflush below.
        std::setvbuf(sink, nullptr, _IOFBF, 1 << 20);
    }
    return sink;
}

// Every palette entry is white (255, 255, 255).
struct WhitePalette {
    Palette_Rgb_Table rgb;
    WhitePalette() {
        for (auto& row : rgb) {
            row[0] = row[1] = row[2] = 255;
        }
    }
};

void report(benchmark::State& state, std::uint32_t print_width, double bytes_per_row) {
    // Items are pixels: iterations × 8 rows × print_width.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows * print_width);
    state.counters["bytes/row"] = bytes_per_row;
}

void page_end_rows(benchmark::State& state, Csc1RowKind kind, std::uint32_t print_width) {
    const Page page(kind, print_width);
    const auto width = static_cast<std::int32_t>(print_width);
    const std::vector<std::uint8_t> table = csc1_encode_table(grid());
    Page_Colour_Objects objects;
    // A true result from either create call is treated as a refusal, and the benchmark is skipped.
    if (objects.create_preprocessing(Page_Kind::colour, 0, 0, false) ||
        objects.create_conversion(table, 0)) {
        state.SkipWithError("the colour objects were refused");
        return;
    }
    objects.start();
    Page_Row_Buffers rows(page.window_width);
    VRALG_JobParams job;
    // Eight bytes per window pixel.
    job.line_buffer.resize(static_cast<std::size_t>(page.window_width) * 8);
    std::size_t written = 0;
    std::FILE* sink = counting_sink(written);
    // Static, so the palette is built once for all runs.
    static const WhitePalette palette;

    bool failed = false;
    for (auto _ : state) {
        // A fresh reader and emitter each iteration make every iteration one whole page of kRows
        // rows, closed by end_rows. The const_cast is needed because page is const and
        // get_row_reader is not.
        Raster_Row_Reader reader(const_cast<Raster_Buffer&>(page.image).get_row_reader(0, 0),
                                 palette.rgb);
        Raster_Row_Emitter emitter(sink, job, Page_Kind::colour, width, 1, 1);
        for (std::uint32_t y = 0; y < kRows; ++y) {
            const std::int32_t blank = reader.read_row(
                24, 0, static_cast<std::int32_t>(y), page.window_width, rows.plane0.data(),
                rows.plane1.data(), rows.plane2.data(), 0, width, 1);
            // A failure shows as an error value from convert_row or false from emit_row. Because
            // of the short circuit, once failed is set no later row is converted or emitted, but
            // rows are still read.
            failed = failed || objects.convert_row(rows, width).has_value() ||
                     !emitter.emit_row(blank == Raster_Row_Reader::kBlank, rows.plane0.data(),
                                       rows.plane1.data(), rows.plane2.data());
        }
        emitter.end_rows();
    }
    std::fflush(sink);
    std::fclose(sink);
    if (failed) {
        state.SkipWithError("a row failed");
        return;
    }
    // Bytes per row averaged over all iterations; for example, 8000 bytes over 100 iterations × 8
    // rows gives 10.
    report(state, print_width,
           static_cast<double>(written) / static_cast<double>(state.iterations() * kRows));
}

void lcms_and_libtiff_rows(benchmark::State& state, Csc1RowKind kind, std::uint32_t print_width) {
    const Page page(kind, print_width);
    Csc1LcmsTransform lcms(grid(), 0);
    if (!lcms.ok()) {
        state.SkipWithError("Little CMS refused the transform");
        return;
    }
    std::vector<std::uint8_t> converted(3 * print_width);
    // Layout of the planes: the plane for row y and channel c starts at (3y + c) × print_width, so
    // the 8 rows become 24 grey rows.
    std::vector<std::uint8_t> planes(3 * kRows * print_width);
    memory_tiff::MemoryFile file;
    TIFF* tiff = file.open("w");
    // A grey image print_width wide and 24 rows high, stored as one strip of all 24 rows.
    memory_tiff::set_grey_packbits_fields(tiff, print_width, 3 * kRows, 3 * kRows);
    for (auto _ : state) {
        for (std::uint32_t y = 0; y < kRows; ++y) {
            // Converts interleaved RGB; the loop below splits each pixel into the three planes.
            lcms.convert(page.printed[y].data(), converted.data(), print_width);
            for (std::uint32_t c = 0; c < 3; ++c) {
                std::uint8_t* plane = planes.data() + (3 * y + c) * print_width;
                for (std::uint32_t x = 0; x < print_width; ++x) {
                    plane[x] = converted[3 * x + c];
                }
            }
        }
        // Each iteration compresses the whole 24-row strip again and rewrites strip 0.
        TIFFWriteEncodedStrip(tiff, 0, planes.data(), static_cast<tmsize_t>(planes.size()));
    }
    report(state, print_width,
           static_cast<double>(TIFFRawStripSize64(tiff, 0)) / static_cast<double>(kRows));
    TIFFClose(tiff);
}

// For example, "RowPipeline/page_end/cad/14031". print_ratios looks results up under the same
// names, so the two must stay in step.
std::string name_of(const char* engine, const Content& content, std::uint32_t width) {
    return std::string("RowPipeline/") + engine + "/" + content.name + "/" + std::to_string(width);
}

// 3 widths × 4 contents × 2 engines = 24 benchmarks, registered in pairs.
void register_benchmarks() {
    for (const std::uint32_t width : kWidths) {
        for (const Content& content : kContents) {
            benchmark::RegisterBenchmark(name_of("page_end", content, width).c_str(), page_end_rows,
                                         content.kind, width);
            benchmark::RegisterBenchmark(name_of("lcms_libtiff", content, width).c_str(),
                                         lcms_and_libtiff_rows, content.kind, width);
        }
    }
}

// Each cell is the other engine's time divided by page end's time, so above 1 means page end is
// faster; for example, 3.0 over 1.5 prints 2.00x.
void print_ratios(const RunTimesReporter& reporter) {
    std::printf("\nPage end's row pipeline against Little CMS + libtiff PackBits (same rows):\n");
    std::printf("%-10s", "content");
    for (const std::uint32_t width : kWidths) {
        std::printf(" %10u", width);
    }
    std::printf("\n");
    for (const Content& content : kContents) {
        std::printf("%-10s", content.name);
        for (const std::uint32_t width : kWidths) {
            const double ours = reporter.time_of(name_of("page_end", content, width));
            const double anchor = reporter.time_of(name_of("lcms_libtiff", content, width));
            // A non-positive time counts as missing, for example when a run was skipped, and
            // prints "-".
            if (ours > 0.0 && anchor > 0.0) {
                std::printf(" %9.2fx", anchor / ours);
            } else {
                std::printf(" %10s", "-");
            }
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    // Registration and the ratio table are passed as callbacks, and the exit status comes from
    // run_benchmarks.
    return run_benchmarks(argc, argv, register_benchmarks, print_ratios);
}
