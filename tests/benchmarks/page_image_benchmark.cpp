// Creating the page image of a large-format sheet, and reading it back row by
// row as page end does. A fresh page must cost next to nothing in time and
// resident memory until pixels are written.
#include "device/raster_buffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kA0WidthMm = 841.0;
constexpr double kA0LengthMm = 1189.0;

std::int32_t pixels(double mm, int dpi) {
    return static_cast<std::int32_t>(std::lround(mm / 25.4 * dpi));
}

// The device window of a whole sheet has ten columns and two rows more than
// the sheet.
std::int32_t page_width(int dpi) {
    return pixels(kA0WidthMm, dpi) + 10;
}
std::int32_t page_height(int dpi) {
    return pixels(kA0LengthMm, dpi) + 2;
}

double resident_mib() {
    long total = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0.0;
    }
    if (std::fscanf(statm, "%ld %ld", &total, &resident) != 2) {
        resident = 0;
    }
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void BM_CreateA0Page600Dpi32Bit(benchmark::State& state) {
    const std::int32_t width = page_width(600);
    const std::int32_t height = page_height(600);
    double growth = 0.0;
    for (auto _ : state) {
        const double before = resident_mib();
        Raster_Buffer buffer;
        buffer.create_image(width, height, Raster_Buffer::kThirtyTwoBits, 3);
        if (!buffer.m_image_context) {
            state.SkipWithError("the page image could not be created");
            return;
        }
        growth = resident_mib() - before;
        benchmark::DoNotOptimize(buffer.m_image.get());
    }
    state.counters["image_MiB"] = static_cast<double>(width) * height * 4 / (1 << 20);
    state.counters["resident_growth_MiB"] = growth;
}
BENCHMARK(BM_CreateA0Page600Dpi32Bit)->Unit(benchmark::kMillisecond);

// Every row of an A0 page at 300 dpi, 8 bits per pixel, into one row buffer.
void BM_ReadA0Page300Dpi8BitRows(benchmark::State& state) {
    Raster_Buffer buffer;
    buffer.create_image(page_width(300), page_height(300), Raster_Buffer::kEightBits, 3);
    if (!buffer.m_image_context) {
        state.SkipWithError("the page image could not be created");
        return;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(buffer.m_width) * 4);
    for (auto _ : state) {
        Atil::RowProviderInterface* reader = buffer.get_row_reader(0, 0);
        while (reader->getNextRow(row.data(), row.size())) {
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.m_width) *
                            buffer.m_height);
}
BENCHMARK(BM_ReadA0Page300Dpi8BitRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
