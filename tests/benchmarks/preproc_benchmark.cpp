// Throughput of the grey and colour preprocessing engines on rows of an A0
// page at 600 dpi, with Little CMS applying three tone curves to the same
// 8-bit rows as the yardstick. Pixels per second are reported as items.

#include "colour/colour_flags.h"
#include "colour/preproc3.h"
#include "colour/preproc_grey.h"
#include "tests/support/colour/preproc_rows.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace {

// The pixel width of an A0 sheet's 841 mm side at 600 dpi: 841 / 25.4 × 600 ≈ 19866.14, rounded to
// 19866.
constexpr std::size_t row_width = 19866;

// The order matches the order in which row_of builds its rows, so each value is the index of its
// row, and the values run 0 to 4 without gaps, which the DenseRange in BM_Lcms_ToneCurves relies
// on.
enum RowKind { white_row, gradient_row, noise_row, runs_row, photo_row };

// kind must lie in 0..4; the index is not checked.
const std::vector<std::uint8_t>& row_of(std::int64_t kind) {
    // The five rows are made once, on the first call, and every benchmark family then shares the
    // same contents.
    static const std::vector<std::vector<std::uint8_t>> rows = [] {
        using namespace preproc_rows;
        std::vector<std::vector<std::uint8_t>> made;
        made.push_back(make_row<std::uint8_t>(0, uniform(row_width, {255, 255, 255})));
        made.push_back(make_row<std::uint8_t>(0, gradient(row_width)));
        made.push_back(make_row<std::uint8_t>(0, noise(row_width, 1)));
        made.push_back(make_row<std::uint8_t>(0, runs(row_width, 2)));
        made.push_back(make_row<std::uint8_t>(0, photo_like(row_width, 3)));
        return made;
    }();
    return rows[static_cast<std::size_t>(kind)];
}

// Built from the same photo_like call as the 8-bit photo row, so the 16-bit input modes see the
// same picture.
const std::vector<std::uint16_t>& wide_row() {
    static const std::vector<std::uint16_t> row = preproc_rows::make_row<std::uint16_t>(
        0, preproc_rows::widened(preproc_rows::photo_like(row_width, 3)));
    return row;
}

void count_pixels(benchmark::State& state) {
    // One item is one pixel, so items per second read as pixels per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(row_width));
}

// Args: flags, gamma, row kind.
void BM_Grey(benchmark::State& state) {
    const auto flags = static_cast<std::uint32_t>(state.range(0));
    const auto gamma = static_cast<std::int8_t>(state.range(1));
    // Creation is a two-call protocol: with a null buffer the call returns the object's size in
    // bytes, and the second call builds the object in a buffer of at least that size.
    const std::uint32_t size =
        hbc2_create_preproc(0, 0, 0, 0, gamma, 0, 0, nullptr, flags, nullptr);
    // Rounding up to whole 64-bit words keeps the object 8-byte aligned; for example, 1001 bytes
    // become 126 words, or 1008 bytes.
    std::vector<std::uint64_t> object((size + 7) / 8);
    hbc2_create_preproc(0, 0, 0, 0, gamma, 0, 0, nullptr, flags, object.data());
    auto* obj = reinterpret_cast<PreprocObject*>(object.data());
    // Started once, before the timed loop, so only the per-row transform is measured.
    hbc_start_preproc(obj, 0);
    const std::vector<std::uint8_t>& in = row_of(state.range(2));
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        hbc_xform_preproc(obj, in.data(), row_width, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    count_pixels(state);
}
// Every combination is run: 2 flag values × 3 gammas × 5 row kinds = 30 runs.
BENCHMARK(BM_Grey)
    ->ArgNames({"flags", "gamma", "row"})
    ->ArgsProduct({{0, 4},
                   {0, 10, -10},
                   {white_row, gradient_row, noise_row, runs_row, photo_row}});

// obj points into storage. A move keeps the vector's heap block and so keeps obj valid, but a copy
// would leave obj pointing into the source's storage.
struct ColourObject {
    std::vector<std::uint64_t> storage;
    Preproc3Object* obj = nullptr;
};

// Uses the same size query, then build, as BM_Grey, with the same 64-bit rounding of the byte
// count.
ColourObject make_colour(const std::int16_t* midtone, const std::uint16_t* const* curves,
                         std::int8_t saturation, std::int8_t contrast, std::int8_t brightness,
                         std::int8_t temperature, std::uint32_t flags) {
    ColourObject made;
    const std::uint32_t size = hbc2_create_preproc3(midtone, curves, saturation, contrast,
                                                    brightness, temperature, flags, nullptr);
    made.storage.resize((size + 7) / 8);
    hbc2_create_preproc3(midtone, curves, saturation, contrast, brightness, temperature, flags,
                         made.storage.data());
    made.obj = reinterpret_cast<Preproc3Object*>(made.storage.data());
    return made;
}

// Args: flags, saturation, brightness, row kind.
void BM_Colour(benchmark::State& state) {
    // No midtone shifts or curves, with contrast and temperature at zero, so only the flags,
    // saturation and brightness vary.
    ColourObject colour = make_colour(nullptr, nullptr, static_cast<std::int8_t>(state.range(1)), 0,
                                      static_cast<std::int8_t>(state.range(2)), 0,
                                      static_cast<std::uint32_t>(state.range(0)));
    const std::vector<std::uint8_t>& in = row_of(state.range(3));
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        hbc_xform_preproc3(colour.obj, in.data(), nullptr, row_width, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    count_pixels(state);
}
// 4 flag values × 2 saturations × 2 brightnesses × 5 row kinds = 80 runs.
BENCHMARK(BM_Colour)
    ->ArgNames({"flags", "sat", "bright", "row"})
    ->ArgsProduct({{0, 4, 8, 12},
                   {0, -15},
                   {0, 10},
                   {white_row, gradient_row, noise_row, runs_row, photo_row}});

// Indexed by the mode argument, 0 to 4: 8-bit, 14-bit precision, 16-bit out, 16-bit in, and 16
// bits both ways.
const std::uint32_t mode_flags[5] = {0, colour_flags::precision_14_bit, colour_flags::output_16_bit,
                                     colour_flags::input_16_bit,
                                     colour_flags::input_16_bit | colour_flags::output_16_bit};

// Every stage active: the library's worst case, per depth mode.
void BM_Colour_AllStages(benchmark::State& state) {
    const std::uint32_t flags = mode_flags[state.range(0)];
    const std::int16_t midtone[3] = {10, -10, 5};
    const std::vector<std::uint16_t> curve = preproc_rows::inverse_curve();
    // The same inverse curve goes to three of the four slots, and the third slot is left null.
    const std::uint16_t* const curves[4] = {curve.data(), curve.data(), nullptr, curve.data()};
    ColourObject colour = make_colour(midtone, curves, -15, 10, 5, 10, flags);
    const bool in16 = (flags & colour_flags::input_16_bit) != 0;
    const bool out16 = (flags & colour_flags::output_16_bit) != 0;
    // With 16-bit input the widened photo row is used, otherwise the 8-bit photo row, so every
    // mode transforms the same content.
    const void* in = in16 ? static_cast<const void*>(wide_row().data()) : row_of(photo_row).data();
    // Three 16-bit values per pixel are enough for the widest output; 8-bit output fills only the
    // first half.
    std::vector<std::uint16_t> out(row_width * 3);
    for (auto _ : state) {
        hbc_xform_preproc3(colour.obj, in, nullptr, row_width, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    count_pixels(state);
    state.SetLabel(out16 ? "16-bit out" : "8-bit out");
}
BENCHMARK(BM_Colour_AllStages)->ArgName("mode")->DenseRange(0, 4);

// Times object creation alone. The buffer is sized once, from a size query with the same
// arguments, before the loop.
void BM_Create_Grey(benchmark::State& state) {
    const auto flags = static_cast<std::uint32_t>(state.range(0));
    const bool all = state.range(1) != 0;
    const std::vector<std::uint16_t> curve = preproc_rows::inverse_curve();
    const std::uint16_t* curve_pointer = curve.data();
    // With all set, every adjustment gets a nonzero value and the curve is passed, so every grey
    // stage is built.
    const std::int8_t other = all ? 10 : 0;
    const auto create = [&](void* out) {
        return hbc2_create_preproc(other, other, 0, other, -10, other, other,
                                   all ? &curve_pointer : nullptr, flags, out);
    };
    std::vector<std::uint64_t> object((create(nullptr) + 7) / 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(create(object.data()));
    }
}
// 2 flag values × all off or on = 4 runs.
BENCHMARK(BM_Create_Grey)->ArgNames({"flags", "all"})->ArgsProduct({{0, 4}, {0, 1}});

void BM_Create_Colour(benchmark::State& state) {
    const bool all = state.range(1) != 0;
    // The first argument means two things: with all set it is a mode index into mode_flags,
    // combined with combined_tables; otherwise it is the raw flag word.
    const std::uint32_t flags = all ? mode_flags[state.range(0)] | colour_flags::combined_tables
                                    : static_cast<std::uint32_t>(state.range(0));
    const std::int16_t midtone[3] = {10, -10, 5};
    const std::vector<std::uint16_t> curve = preproc_rows::inverse_curve();
    const std::uint16_t* const curves[4] = {curve.data(), curve.data(), nullptr, curve.data()};
    const auto create = [&](void* out) {
        return all ? hbc2_create_preproc3(midtone, curves, -15, 10, 5, 10, flags, out)
                   : hbc2_create_preproc3(nullptr, nullptr, -15, 0, -10, 0, flags, out);
    };
    // The size is taken with the same arguments that the loop then builds with, so the buffer
    // fits.
    std::vector<std::uint64_t> object((create(nullptr) + 7) / 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(create(object.data()));
    }
}
// Device configurations (flags 0, 4, 8, 12), then every stage per depth mode.
BENCHMARK(BM_Create_Colour)
    ->ArgNames({"flags_or_mode", "all"})
    ->ArgsProduct({{0, 4, 8, 12}, {0}})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1}})
    ->Unit(benchmark::kMicrosecond);

// The yardstick: a device link of three tone curves, 8-bit RGB in and out.
void BM_Lcms_ToneCurves(benchmark::State& state) {
    // A gamma 1.2 curve, shared by all three channels of the link.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE link = cmsCreateLinearizationDeviceLink(cmsSigRgbData, curves);
    // The transform is built outside the timed loop, so only cmsDoTransform is measured.
    cmsHTRANSFORM transform =
        cmsCreateTransform(link, TYPE_RGB_8, nullptr, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const std::vector<std::uint8_t>& in = row_of(state.range(0));
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        cmsDoTransform(transform, in.data(), out.data(), row_width);
        benchmark::DoNotOptimize(out.data());
    }
    count_pixels(state);
    // Freed in reverse order of creation: transform, then profile, then curve.
    cmsDeleteTransform(transform);
    cmsCloseProfile(link);
    cmsFreeToneCurve(curve);
}
// One run per row kind, white_row through photo_row.
BENCHMARK(BM_Lcms_ToneCurves)->ArgName("row")->DenseRange(white_row, photo_row);

} // namespace

BENCHMARK_MAIN();
