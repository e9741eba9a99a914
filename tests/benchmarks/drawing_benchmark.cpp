// The drawing actions against plain memory work in the same run: dots per
// resolution band and page depth, without a clip contour, with a rectangle
// and with a 100-vertex polygon, against a bare store loop writing the same
// pixels into a buffer of the page's size and layout; rectangle copies of
// 4096 x 4096 pixels against memcpy of the same bytes; clearing against
// memset. The job status is left out: its cancel query is the host's cost.
#include "device/raster_actions.h"
#include "device/raster_driver.h"
#include "platform/host/ht_contour_set.h"
#include "platform/imaging/pixel_rows.h"
#include "tests/benchmarks/run_times_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The benchmark's way into the device's fields.
struct RasterDriverTestAccess {
    // A device with a page image of the window, as page start makes it.
    static HT_Smart_Pointer<HT_Plotter_Device_Data>
    device(int color_system, int resolution, std::int32_t width, std::int32_t height) {
        // The device is used as a RASTER_Driver. The window fields hold the last column and row,
        // hence width - 1 and height - 1. These fields are set before the palette, the formats and
        // the page image are set up, in that order.
        HT_Smart_Pointer<HT_Plotter_Device_Data> device(HD_Create_Plotter_Device());
        auto& driver = *static_cast<RASTER_Driver*>(device.get());
        driver.m_color_system = color_system;
        driver.m_resolution = resolution;
        driver.m_window_width = width - 1;
        driver.m_window_height = height - 1;
        driver.m_back_color = 0xFFFFFFFF;
        driver.m_current_renderer_options.set_bitonal_format(3);
        driver.set_up_palette_and_formats(std::nullopt);
        driver.create_page_image();
        return device;
    }
};

namespace {

// One run draws 1024 x 1024 = 1048576 dots, whatever the band's block size.
constexpr std::int32_t kDotSide = 1024; // dots drawn per run: kDotSide x kDotSide
constexpr std::int32_t kPage = 4096;    // the page for rectangles and clearing

// At 1200 dpi each dot fills a 4 x 4 block, so a run writes 16 times as many pixels as at 300 dpi.
struct Band {
    const char* name;
    int resolution;
    int block; // pixels per dot side
};
constexpr Band kBands[] = {
    {"1px_300dpi", 300, 1}, {"2x2_600dpi", 600, 2}, {"4x4_1200dpi", 1200, 4}};

struct Depth {
    const char* name;
    int color_system;
    int bits;
};
// color_system 0, 1 and 2 go with 8, 32 and 1 bits; rectangle_copy uses the same pairing.
constexpr Depth kDepths[] = {{"8bit", 0, 8}, {"32bit", 1, 32}, {"1bit", 2, 1}};

enum class Clip { none, rectangle, polygon };
const char* name_of(Clip clip) {
    switch (clip) {
    case Clip::none:
        return "no_contour";
    case Clip::rectangle:
        return "rectangle";
    default:
        return "polygon100";
    }
}

HT_Smart_Pointer<HT_Contour_Set_Data> contour_of(Clip clip) {
    if (clip == Clip::none) {
        // An empty pointer means the rendition has no clip contour.
        return {};
    }
    HT_Smart_Pointer<HT_Contour_Set_Data> contour(host_new<HT_Contour_Set_Data>());
    // The polygon's centre is at 514 and its radius is 1024. The square's farthest corner is about
    // 727 from the centre, well inside the edges' midpoints at about 1023.5, so no dot is clipped.
    // The rectangle, from -1 to 1029, likewise holds every dot, so both contours measure only the
    // cost of the test.
    const float middle = kDotSide / 2.0f + 2;
    if (clip == Clip::rectangle) {
        contour->add_contour({{-1, -1},
                              {kDotSide + 5.0f, -1},
                              {kDotSide + 5.0f, kDotSide + 5.0f},
                              {-1, kDotSide + 5.0f}});
    } else {
        // A 100-gon around the dots' square.
        std::vector<HT_Point> ring;
        for (int i = 0; i < 100; ++i) {
            const double angle = 2 * M_PI * i / 100;
            ring.push_back({static_cast<float>(middle + kDotSide * std::cos(angle)),
                            static_cast<float>(middle + kDotSide * std::sin(angle))});
        }
        contour->add_contour(ring);
    }
    return contour;
}

// The dots of a kDotSide x kDotSide square, row by row, as a host fill
// sends them.
const std::vector<HT_DCI_Point>& dot_points() {
    // Built once and shared by all dot runs; y outer and x inner give row order.
    static const std::vector<HT_DCI_Point> points = [] {
        std::vector<HT_DCI_Point> all;
        for (std::int32_t y = 0; y < kDotSide; ++y) {
            for (std::int32_t x = 0; x < kDotSide; ++x) {
                all.push_back({x, y, 0});
            }
        }
        return all;
    }();
    return points;
}

void dots(benchmark::State& state, Band band, Depth depth, Clip clip) {
    // The eight spare pixels beyond the dots leave room for the larger blocks.
    const std::int32_t side = kDotSide + 8;
    const HT_Smart_Pointer<HT_Plotter_Device_Data> device =
        RasterDriverTestAccess::device(depth.color_system, band.resolution, side, side);
    const HT_Smart_Pointer<HT_Rendition> rendition(host_new<HT_Rendition>());
    rendition->set_clip_contour(contour_of(clip));
    rendition->set_color(0xFF000000u, 7);
    // Only the 300 dpi band uses the plain dot action; the 600 and 1200 dpi bands use the
    // over-400-dpi one.
    const auto action =
        band.block == 1 ? raster_plotter_draw_dci_dot : raster_plotter_draw_over400dpi_dci_dot;
    const std::vector<HT_DCI_Point>& points = dot_points();
    const auto draw = [&] {
        for (const HT_DCI_Point& point : points) {
            action(device.get(), rendition, point, nullptr);
        }
    };
    // Once untimed, so that the page's memory is mapped in as the anchor's is.
    draw();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    // Items are dots, not pixels, so every band is measured by dots drawn.
    state.SetItemsProcessed(state.iterations() * kDotSide * kDotSide);
}

// The same pixels stored straight into memory laid out as the page.
void bare_dots(benchmark::State& state, Band band, Depth depth) {
    const std::int32_t side = kDotSide + 8;
    const std::size_t stride = Atil::rowBytesFor(side, depth.bits);
    std::vector<std::uint8_t> page(stride * static_cast<std::size_t>(side));
    // Rows are stored bottom up: dot row y lands near page row h - y, with h = 1031.
    const std::int32_t h = side - 1;
    const std::vector<HT_DCI_Point>& points = dot_points();
    for (auto _ : state) {
        for (const HT_DCI_Point& point : points) {
            // Traced for y = 0: block 1 gives row 1031, block 2 gives rows 1030 and 1031, and
            // block 4 gives min(1029, 1028) = 1028, so rows 1028 to 1031. Block 4 also starts one
            // column to the left, except at x = 0.
            const std::int32_t first_row =
                band.block == 4 ? std::min(h - point.y - 2, h - 3) : h - point.y - band.block / 2;
            const std::int32_t first_column =
                band.block == 4 && point.x > 0 ? point.x - 1 : point.x;
            for (int r = 0; r < band.block; ++r) {
                std::uint8_t* row = page.data() + static_cast<std::size_t>(first_row + r) * stride;
                for (int c = 0; c < band.block; ++c) {
                    const std::int32_t column = first_column + c;
                    // 8-bit stores index 7; 32-bit stores white through memcpy, which needs no
                    // aligned 32-bit access; 1-bit sets the pixel's bit, high bit first, so column
                    // 10 sets 0x20 in byte 1.
                    if (depth.bits == 8) {
                        row[column] = 7;
                    } else if (depth.bits == 32) {
                        const std::uint32_t white = 0xFFFFFFFFu;
                        std::memcpy(row + 4 * column, &white, 4);
                    } else {
                        row[column / 8] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
                    }
                }
            }
        }
        benchmark::ClobberMemory();
    }
    // The page goes through DoNotOptimize, so its stores count as used.
    benchmark::DoNotOptimize(page.data());
    state.SetItemsProcessed(state.iterations() * kDotSide * kDotSide);
}

std::string dot_name(const char* kind, const Band& band, const Depth& depth) {
    return std::string(kind) + "/" + band.name + "/" + depth.name;
}

enum class Rectangle { index8, rgb32, bitonal, bitonal_shifted };

void rectangle_copy(benchmark::State& state, Rectangle kind) {
    // index8 maps to colour system 0, rgb32 to 1, and both bitonal kinds to 2.
    const int color_system = kind == Rectangle::index8 ? 0 : (kind == Rectangle::rgb32 ? 1 : 2);
    const HT_Smart_Pointer<HT_Plotter_Device_Data> device =
        RasterDriverTestAccess::device(color_system, 300, kPage + 8, kPage);
    const HT_Smart_Pointer<HT_Rendition> rendition(host_new<HT_Rendition>());
    const int bits = kind == Rectangle::index8 ? 8 : (kind == Rectangle::rgb32 ? 32 : 1);
    const int row_bytes = static_cast<int>(Atil::rowBytesFor(kPage, bits));
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(row_bytes) * kPage);
    // A repeating byte pattern (i * 7 truncated to 8 bits), so the copy moves varied data.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<std::uint8_t>(i * 7);
    }
    // At 1 bit per pixel, a left edge of 3 puts every destination row off a byte boundary; the
    // aligned case starts at 0.
    const std::int32_t left = kind == Rectangle::bitonal_shifted ? 3 : 0;
    // The corners (left, 4095) and (left + 4095, 0) span 4096 x 4096 pixels.
    const HT_DCI_Point first{left, kPage - 1, 0};
    const HT_DCI_Point second{left + kPage - 1, 0, 0};
    const auto copy = [&] {
        switch (kind) {
        case Rectangle::index8:
            raster_plotter_draw_index8_image(device.get(), rendition, first, second, row_bytes,
                                             rows.data());
            break;
        case Rectangle::rgb32:
            raster_plotter_draw_rgb32_image(device.get(), rendition, first, second, row_bytes,
                                            rows.data());
            break;
        default:
            raster_plotter_draw_bitonal_image(device.get(), rendition, first, second, row_bytes,
                                              rows.data(), 3);
            break;
        }
    };
    // Once untimed, so that the page's memory is mapped in as the anchor's is.
    copy();
    for (auto _ : state) {
        copy();
        benchmark::ClobberMemory();
    }
    // Counts the source rows' bytes, the same number memcpy_copy moves for that depth.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}

void memcpy_copy(benchmark::State& state, int bits) {
    const std::size_t bytes = Atil::rowBytesFor(kPage, bits) * kPage;
    std::vector<std::uint8_t> from(bytes, 7);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void clear(benchmark::State& state, Depth depth) {
    const HT_Smart_Pointer<HT_Plotter_Device_Data> device =
        RasterDriverTestAccess::device(depth.color_system, 300, kPage, kPage);
    for (auto _ : state) {
        raster_plotter_clear_drawing_buffer(device.get());
        benchmark::ClobberMemory();
    }
    // Counted as rowBytesFor(kPage, bits) x kPage bytes, the size memset_clear clears, so the two
    // are compared on equal byte counts.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(Atil::rowBytesFor(kPage, depth.bits)) *
                            kPage);
}

void memset_clear(benchmark::State& state, Depth depth) {
    // Filled with 1 when created, so its memory is touched before the timed loop.
    std::vector<std::uint8_t> page(Atil::rowBytesFor(kPage, depth.bits) * kPage, 1);
    for (auto _ : state) {
        std::memset(page.data(), 0, page.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

void register_benchmarks() {
    // 3 bands x 3 depths x (1 bare + 3 clips) give 36 dot entries; with 7 rectangle and memcpy
    // entries and 6 clear and memset entries, that makes 49 in all.
    for (const Band& band : kBands) {
        for (const Depth& depth : kDepths) {
            benchmark::RegisterBenchmark(dot_name("bare", band, depth).c_str(), bare_dots, band,
                                         depth);
            for (const Clip clip : {Clip::none, Clip::rectangle, Clip::polygon}) {
                benchmark::RegisterBenchmark(
                    (dot_name("dot", band, depth) + "/" + name_of(clip)).c_str(), dots, band, depth,
                    clip);
            }
        }
    }
    benchmark::RegisterBenchmark("rectangle/index8", rectangle_copy, Rectangle::index8);
    benchmark::RegisterBenchmark("memcpy/index8", memcpy_copy, 8);
    benchmark::RegisterBenchmark("rectangle/rgb32", rectangle_copy, Rectangle::rgb32);
    benchmark::RegisterBenchmark("memcpy/rgb32", memcpy_copy, 32);
    benchmark::RegisterBenchmark("rectangle/bitonal", rectangle_copy, Rectangle::bitonal);
    benchmark::RegisterBenchmark("rectangle/bitonal_shifted", rectangle_copy,
                                 Rectangle::bitonal_shifted);
    benchmark::RegisterBenchmark("memcpy/bitonal", memcpy_copy, 1);
    for (const Depth& depth : kDepths) {
        benchmark::RegisterBenchmark((std::string("clear/") + depth.name).c_str(), clear, depth);
        benchmark::RegisterBenchmark((std::string("memset/") + depth.name).c_str(), memset_clear,
                                     depth);
    }
}

// The median of repeated runs when there is one, else the single run's.
double time_of(const RunTimesReporter& reporter, const std::string& name) {
    // Repeated runs produce a name_median entry; a time of 0 or less counts as missing, and the
    // single run's time is used instead.
    const double median = reporter.time_of(name + "_median");
    return median > 0 ? median : reporter.time_of(name);
}

void print_ratio(const RunTimesReporter& reporter, const std::string& ours,
                 const std::string& anchor) {
    const double ours_time = time_of(reporter, ours);
    const double anchor_time = time_of(reporter, anchor);
    // Pairs with a missing time are skipped. The ratio is ours over the anchor, so 2.5 ms against
    // 1.0 ms prints 2.50x, meaning slower than the anchor.
    if (ours_time > 0 && anchor_time > 0) {
        std::printf("%-44s %6.2fx %s\n", ours.c_str(), ours_time / anchor_time, anchor.c_str());
    }
}

void print_ratios(const RunTimesReporter& reporter) {
    std::printf("\nTime against the anchor (1.00x = as fast):\n");
    for (const Band& band : kBands) {
        for (const Depth& depth : kDepths) {
            for (const Clip clip : {Clip::none, Clip::rectangle, Clip::polygon}) {
                print_ratio(reporter, dot_name("dot", band, depth) + "/" + name_of(clip),
                            dot_name("bare", band, depth));
            }
        }
    }
    print_ratio(reporter, "rectangle/index8", "memcpy/index8");
    print_ratio(reporter, "rectangle/rgb32", "memcpy/rgb32");
    print_ratio(reporter, "rectangle/bitonal", "memcpy/bitonal");
    // Both bitonal copies share the aligned memcpy anchor, so the gap between their ratios is the
    // cost of the shift.
    print_ratio(reporter, "rectangle/bitonal_shifted", "memcpy/bitonal");
    for (const Depth& depth : kDepths) {
        print_ratio(reporter, std::string("clear/") + depth.name,
                    std::string("memset/") + depth.name);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Registration and ratio printing are handed over as callbacks, and run_benchmarks decides
    // when they run.
    return run_benchmarks(argc, argv, register_benchmarks, print_ratios);
}
