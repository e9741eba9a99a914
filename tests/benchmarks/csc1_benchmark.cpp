// Row throughput of the colour conversion kernels against Little CMS on the
// same grid and rows, with memcpy of the row as the data-movement floor.
//
//   csc1_benchmark [benchmark flags]      timings, then the ratios of this run
//   csc1_benchmark --count-rows=K --content=NAME --engine=ENGINE
//                                         converts K rows only, for counting
//                                         instructions (csc1_instructions.sh)
//
// ENGINE is csc1-p8, csc1-p14 (the kernels at 8- and 14-bit precision),
// lcms (Little CMS's optimised 8-bit transform) or memcpy.

#include "colour/csc1_conversion.h"
#include "tests/benchmarks/run_times_reporter.h"
#include "tests/support/colour/csc1_lcms_transform.h"
#include "tests/support/colour/csc1_literal_reference.h"
#include "tests/support/colour/csc1_row_patterns.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Incremented by the replacement operator new below; csc1_row reads it before and after its timed
// loop.
std::atomic<long> allocations{0};

} // namespace

// Counts allocations, so that a conversion that allocates is reported. The
// replacements pair malloc with free, which the compiler cannot see through
// where it inlines a library's new and delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // Every call counts, including calls from the default array new, which forwards to this
    // operator.
    ++allocations;
    // A zero-byte request still gets a distinct non-null block because malloc is asked for one
    // byte; on failure bad_alloc is thrown, as operator new requires.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Rows hold 3 bytes per pixel, so each row is 64800 bytes.
constexpr std::uint32_t row_pixels = 21600; // 36 inches at 600 dpi

struct RowContent {
    const char* name;
    Csc1RowKind kind;
};

constexpr RowContent contents[] = {{"white", Csc1RowKind::white},
                                   {"cad", Csc1RowKind::cad},
                                   {"gradient", Csc1RowKind::gradient},
                                   {"photo", Csc1RowKind::photo},
                                   {"random", Csc1RowKind::random}};

// Contents are built once per grid size and kept in a map; map nodes do not move, so returned
// references stay valid as more sizes are added.
const Csc1TableContent& grid_content(unsigned n) {
    static std::map<unsigned, Csc1TableContent> grids;
    auto found = grids.find(n);
    if (found == grids.end()) {
        found = grids.emplace(n, csc1_make_content(n, false, Csc1GridKind::smooth)).first;
    }
    return found->second;
}

class Csc1Engine {
  public:
    // Setup takes two calls. The first hbc2_create_csc1, given no memory, reports the size the
    // object needs; the second builds the object in memory_ and must report that same size for ok_
    // to be set. table_ keeps the encoded table for the engine's lifetime.
    Csc1Engine(unsigned n, std::uint32_t flags) {
        const auto table = csc1_encode_table(grid_content(n));
        table_.assign(table.begin(), table.end());
        const TableBuffer buffer{static_cast<std::uint32_t>(table_.size()), table_.data()};
        const std::uint32_t size = hbc2_create_csc1(&buffer, flags, nullptr);
        memory_.reset(new std::uint8_t[size]);
        ok_ = size != 0 && hbc2_create_csc1(&buffer, flags, memory_.get()) == size;
    }
    bool ok() const { return ok_; }
    void convert(const std::uint8_t* in, std::uint8_t* out) {
        // memory_ holds the object built in the constructor, and each call converts one full row
        // of row_pixels pixels.
        hbc2_xform_csc1(reinterpret_cast<Csc1Object*>(memory_.get()), in, nullptr, row_pixels, out);
    }

  private:
    std::vector<std::uint8_t> table_;
    std::unique_ptr<std::uint8_t[]> memory_;
    bool ok_ = false;
};

// Little CMS through a device link holding the same curves and grid.
class LcmsEngine {
  public:
    LcmsEngine(unsigned n, cmsUInt32Number flags) : transform_(grid_content(n), flags) {}
    bool ok() const { return transform_.ok(); }
    void convert(const std::uint8_t* in, std::uint8_t* out) {
        transform_.convert(in, out, row_pixels);
    }

  private:
    Csc1LcmsTransform transform_;
};

// The kernel's output must be the literal conversion's, pixel for pixel.
bool matches_literal(Csc1Engine& engine, unsigned n, bool fine,
                     const std::vector<std::uint8_t>& row) {
    // Converts the row once and checks all three output bytes of every pixel against the literal
    // conversion on a reference table of the same grid and precision; the first difference returns
    // false.
    std::vector<std::uint8_t> out(row.size());
    engine.convert(row.data(), out.data());
    const Csc1ReferenceTable table = csc1_reference_table(grid_content(n), fine);
    for (std::size_t i = 0; i < row_pixels; ++i) {
        const Csc1Triple want =
            csc1_literal_pixel(table, {row[3 * i], row[3 * i + 1], row[3 * i + 2]}, false, false);
        for (unsigned c = 0; c < 3; ++c) {
            if (out[3 * i + c] != want[c]) {
                return false;
            }
        }
    }
    return true;
}

void report_rows(benchmark::State& state) {
    // Items are pixels; the rows/s counter adds one per iteration and is shown as a rate, so it
    // reads as rows per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * row_pixels);
    state.counters["rows/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void csc1_row(benchmark::State& state, Csc1RowKind kind, unsigned n, bool fine) {
    // Flag 4 selects the 14-bit precision and 0 the 8-bit one, as the registrations pair them.
    Csc1Engine engine(n, fine ? 4 : 0);
    const auto row = csc1_make_row(kind, row_pixels);
    // Correctness is checked before the timed loop, so a conversion that differs is reported
    // instead of timed.
    if (!engine.ok() || !matches_literal(engine, n, fine, row)) {
        state.SkipWithError("conversion differs from the literal conversion");
        return;
    }
    std::vector<std::uint8_t> out(row.size());
    // Read after out is allocated, so only allocations inside the timed loop change the count.
    const long before = allocations.load();
    for (auto _ : state) {
        engine.convert(row.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (allocations.load() != before) {
        state.SkipWithError("the row conversion allocated memory");
    }
    report_rows(state);
}

void lcms_row(benchmark::State& state, Csc1RowKind kind, unsigned n, cmsUInt32Number flags) {
    LcmsEngine engine(n, flags);
    const auto row = csc1_make_row(kind, row_pixels);
    // Little CMS is not compared with the literal conversion; only a transform that failed to
    // build is skipped.
    if (!engine.ok()) {
        state.SkipWithError("Little CMS refused the transform");
        return;
    }
    std::vector<std::uint8_t> out(row.size());
    for (auto _ : state) {
        engine.convert(row.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report_rows(state);
}

void memcpy_row(benchmark::State& state) {
    const auto row = csc1_make_row(Csc1RowKind::random, row_pixels);
    std::vector<std::uint8_t> out(row.size());
    for (auto _ : state) {
        std::memcpy(out.data(), row.data(), row.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report_rows(state);
}

void register_benchmarks() {
    // Each grid size and row content gets four entries, 2 x 5 x 4 = 40 in all, plus MemcpyRow; the
    // names take the form Csc1Row/p8/white/N17, which print_ratios looks up.
    for (unsigned n : {17u, 33u}) {
        const std::string grid = "/N" + std::to_string(n);
        for (const RowContent& content : contents) {
            const Csc1RowKind kind = content.kind;
            const std::string name = std::string("/") + content.name + grid;
            benchmark::RegisterBenchmark(("Csc1Row/p8" + name).c_str(), csc1_row, kind, n, false);
            benchmark::RegisterBenchmark(("Csc1Row/p14" + name).c_str(), csc1_row, kind, n, true);
            benchmark::RegisterBenchmark(("LcmsRow/optimised" + name).c_str(), lcms_row, kind, n,
                                         cmsUInt32Number{0});
            benchmark::RegisterBenchmark(("LcmsRow/nooptimize" + name).c_str(), lcms_row, kind, n,
                                         cmsUInt32Number{cmsFLAGS_NOOPTIMIZE});
        }
    }
    benchmark::RegisterBenchmark("MemcpyRow", memcpy_row);
}

// Prints the ratios of the run at the end.
class RatioReporter : public RunTimesReporter {
  public:
    // Each ratio is Little CMS's time over the kernel's, so above 1.00x the kernel is faster; a
    // row where any of the three times reads 0 is left out.
    void print_ratios() const {
        std::printf("\nSpeed against Little CMS's optimised 8-bit transform (same grid, row):\n");
        std::printf("%-10s %-4s %12s %12s\n", "row", "grid", "8-bit prec.", "14-bit prec.");
        for (unsigned n : {17u, 33u}) {
            const std::string grid = "/N" + std::to_string(n);
            for (const RowContent& content : contents) {
                const std::string name = std::string("/") + content.name + grid;
                const double lcms = time_of("LcmsRow/optimised" + name);
                if (lcms == 0.0 || time_of("Csc1Row/p8" + name) == 0.0 ||
                    time_of("Csc1Row/p14" + name) == 0.0) {
                    continue;
                }
                std::printf("%-10s N%-3u %11.2fx %11.2fx\n", content.name, n,
                            lcms / time_of("Csc1Row/p8" + name),
                            lcms / time_of("Csc1Row/p14" + name));
            }
        }
    }
};

std::string option(int argc, char** argv, const std::string& key) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // rfind from position 0 is a prefix test, so --engine=lcms matches the key --engine; the
        // first match wins, and an absent key gives an empty string.
        if (arg.rfind(key + "=", 0) == 0) {
            return arg.substr(key.size() + 1);
        }
    }
    return "";
}

int count_rows(int argc, char** argv) {
    // A missing or non-numeric count parses as 0, so no rows are converted.
    const long rows = std::strtol(option(argc, argv, "--count-rows").c_str(), nullptr, 10);
    const std::string content_name = option(argc, argv, "--content");
    const std::string engine_name = option(argc, argv, "--engine");
    const RowContent* content = nullptr;
    for (const RowContent& c : contents) {
        // The names are distinct, so at most one entry matches.
        if (content_name == c.name) {
            content = &c;
        }
    }
    if (content == nullptr || rows < 0) {
        std::fprintf(stderr, "unknown row content '%s'\n", content_name.c_str());
        return 2;
    }
    const auto row = csc1_make_row(content->kind, row_pixels);
    std::vector<std::uint8_t> out(row.size());
    if (engine_name == "csc1-p8" || engine_name == "csc1-p14") {
        // Row counting always uses the 17-node grid; if the engine failed to build, no row is
        // converted.
        Csc1Engine engine(17, engine_name == "csc1-p14" ? 4 : 0);
        for (long r = 0; r < rows && engine.ok(); ++r) {
            engine.convert(row.data(), out.data());
        }
    } else if (engine_name == "lcms") {
        LcmsEngine engine(17, 0);
        for (long r = 0; r < rows && engine.ok(); ++r) {
            engine.convert(row.data(), out.data());
        }
    } else if (engine_name == "memcpy") {
        for (long r = 0; r < rows; ++r) {
            std::memcpy(out.data(), row.data(), row.size());
            // Keeps the copies from being dropped; the engine calls above are not wrapped this
            // way.
            benchmark::DoNotOptimize(out.data());
        }
    } else {
        std::fprintf(stderr, "unknown engine '%s'\n", engine_name.c_str());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Row counting is detected before Initialize, so its flags never reach
    // ReportUnrecognizedArguments.
    if (!option(argc, argv, "--count-rows").empty()) {
        return count_rows(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    // Any flag the library does not recognise ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    register_benchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after every benchmark has finished, using the times the reporter collected.
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
