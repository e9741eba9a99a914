// PackBits throughput of the raster rows against libtiff's PackBits encoder
// on the same rows in the same run. Every class of row is first checked to
// decode through libtiff back to its input.

#include "job_output/vralg_packbits.h"
#include "tests/support/job_output/memory_tiff.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A colour plane of an A0 page at 600 dpi is about this wide.
constexpr std::uint32_t row_length = 21600;
constexpr std::uint32_t rows_per_batch = 64;

using RowMaker = std::function<std::string(std::mt19937&, std::uint32_t row)>;

std::string blank_row(std::mt19937&, std::uint32_t) {
    return std::string(row_length, '\xFF');
}

// White background with short ink spans: lines crossing the row.
std::string cad_row(std::mt19937& generator, std::uint32_t) {
    std::string row(row_length, '\xFF');
    std::size_t position = generator() % 400;
    while (position < row_length) {
        const std::size_t span = 1 + generator() % 6;
        const auto ink = static_cast<char>(generator() % 3 == 0 ? 0x00 : generator() % 256);
        for (std::size_t i = position; i < std::min<std::size_t>(position + span, row_length);
             ++i) {
            row[i] = ink;
        }
        position += span + 50 + generator() % 950;
    }
    return row;
}

// A smooth ramp across the page: runs of about 85 equal bytes.
std::string gradient_row(std::mt19937&, std::uint32_t row) {
    std::string bytes(row_length, '\0');
    for (std::uint32_t x = 0; x < row_length; ++x) {
        bytes[x] = static_cast<char>((x + row * 7) * 256 / row_length);
    }
    return bytes;
}

// A smooth image with sensor noise: few runs of three.
std::string photo_row(std::mt19937& generator, std::uint32_t row) {
    std::string bytes(row_length, '\0');
    std::normal_distribution<double> noise(0.0, 2.0);
    for (std::uint32_t x = 0; x < row_length; ++x) {
        const double base = 128 + 90 * std::sin(x / 700.0 + row / 50.0);
        bytes[x] = static_cast<char>(std::clamp(base + noise(generator), 0.0, 255.0));
    }
    return bytes;
}

std::string random_row(std::mt19937& generator, std::uint32_t) {
    std::string bytes(row_length, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator());
    }
    return bytes;
}

// x y y y ...: a literal byte and a run of three, the smallest gain a run gives.
std::string literal_and_triple_row(std::mt19937& generator, std::uint32_t) {
    std::string bytes;
    while (bytes.size() < row_length) {
        bytes.push_back(static_cast<char>(generator() % 128));
        bytes.append(3, static_cast<char>(128 + generator() % 128));
    }
    bytes.resize(row_length);
    return bytes;
}

// Runs of exactly two, which stay literal.
std::string pairs_row(std::mt19937&, std::uint32_t) {
    std::string bytes;
    for (std::uint32_t i = 0; bytes.size() < row_length; ++i) {
        bytes.append(2, static_cast<char>(i % 2 == 0 ? 0x11 : 0x22));
    }
    bytes.resize(row_length);
    return bytes;
}

std::vector<std::string> make_rows(const RowMaker& maker) {
    std::mt19937 generator(42);
    std::vector<std::string> rows;
    for (std::uint32_t row = 0; row < rows_per_batch; ++row) {
        rows.push_back(maker(generator, row));
    }
    return rows;
}

std::size_t pack_rows(const std::vector<std::string>& rows, std::vector<std::uint8_t>& output,
                      std::vector<std::string>* encoded) {
    std::size_t total = 0;
    for (const std::string& row : rows) {
        const std::int32_t size =
            VRALG_PackBits(reinterpret_cast<const std::uint8_t*>(row.data()),
                           static_cast<std::int32_t>(row.size()), output.data(), output.size());
        if (encoded != nullptr) {
            encoded->emplace_back(reinterpret_cast<const char*>(output.data()),
                                  static_cast<std::size_t>(size));
        }
        total += static_cast<std::size_t>(size);
    }
    return total;
}

void project_packbits(benchmark::State& state, const RowMaker& maker) {
    const std::vector<std::string> rows = make_rows(maker);
    std::vector<std::uint8_t> output(VRALG_PackBitsMaxSize(row_length));

    std::vector<std::string> encoded;
    const std::size_t compressed = pack_rows(rows, output, &encoded);
    if (memory_tiff::decode_rows(encoded, row_length) != rows) {
        state.SkipWithError("the encoded rows do not decode back through libtiff");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(pack_rows(rows, output, nullptr));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * row_length *
                            rows_per_batch);
    state.counters["size_%"] =
        100.0 * static_cast<double>(compressed) / (row_length * rows_per_batch);
}

void libtiff_packbits(benchmark::State& state, const RowMaker& maker) {
    const std::vector<std::string> rows = make_rows(maker);
    std::string strip;
    for (const std::string& row : rows) {
        strip += row;
    }
    memory_tiff::MemoryFile file;
    TIFF* tiff = file.open("w");
    memory_tiff::set_grey_packbits_fields(tiff, row_length, rows_per_batch, rows_per_batch);
    for (auto _ : state) {
        // Rewriting the strip reuses its place in the file: the cost is the
        // encoder and one copy of its output.
        TIFFWriteEncodedStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * row_length *
                            rows_per_batch);
    state.counters["size_%"] =
        100.0 * static_cast<double>(TIFFRawStripSize64(tiff, 0)) / (row_length * rows_per_batch);
    TIFFClose(tiff);
}

struct RowClass {
    const char* name;
    RowMaker maker;
};

const RowClass row_classes[] = {
    {"blank", blank_row},       {"cad_line_art", cad_row},
    {"gradient", gradient_row}, {"photo_noise", photo_row},
    {"random", random_row},     {"literal_and_triple", literal_and_triple_row},
    {"pairs", pairs_row},
};

const bool registered = [] {
    for (const RowClass& row_class : row_classes) {
        benchmark::RegisterBenchmark((std::string("PackBits/project/") + row_class.name).c_str(),
                                     project_packbits, row_class.maker);
        benchmark::RegisterBenchmark((std::string("PackBits/libtiff/") + row_class.name).c_str(),
                                     libtiff_packbits, row_class.maker);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
