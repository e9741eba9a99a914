/*
 * Tests the grey pre-processing engine: a create call that returns its size with a null buffer or
 * builds into a given one, a start call taking an output format, a row transform, and an end call.
 * The Grey helper wraps these calls. probe reads an object's tables back through 16-bit rows so
 * whole tables can be compared. The tests check sizes, limits and order of the tone tables,
 * balance and spline shapes against GSL natural cubic splines, output formats and inversion,
 * 16-bit stores, and that the result cache never changes results.
 */
#include "colour/colour_flags.h"
#include "colour/preproc_grey.h"
#include "colour/tone_math.h"
#include "tests/support/colour/preproc_rows.h"

#include <gsl/gsl_interp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using preproc_rows::Pixel;
namespace flag = colour_flags;

// Arguments of one create call. Zero or null leaves a stage off, and reserved is passed through
// but not range-checked.
struct GreyParams {
    std::int8_t balance1 = 0;
    std::int8_t balance2 = 0;
    std::uint8_t reserved = 0;
    std::int8_t contrast = 0;
    std::int8_t gamma = 0;
    std::int8_t highlight = 0;
    std::int8_t shadow = 0;
    // Passed to the engine as a pointer to this pointer, or as null when unset.
    const std::uint16_t* curve = nullptr;
    std::uint32_t flags = 0;
};

// With a null buffer the create call returns the size needed, or 0 for an out-of-range parameter.
std::uint32_t query(const GreyParams& p) {
    // The address of p.curve is only used during the call, while p is still alive.
    const std::uint16_t* const* curve = p.curve != nullptr ? &p.curve : nullptr;
    return hbc2_create_preproc(p.balance1, p.balance2, p.reserved, p.contrast, p.gamma, p.highlight,
                               p.shadow, curve, p.flags, nullptr);
}

// A built object in an 8-aligned buffer of exactly the queried size.
class Grey {
  public:
    // size_ is declared before storage_, so the query runs before the buffer is sized to whole
    // 64-bit words.
    explicit Grey(const GreyParams& p) : size_(query(p)), storage_((size_ + 7) / 8) {
        const std::uint16_t* const* curve = p.curve != nullptr ? &p.curve : nullptr;
        built_ = hbc2_create_preproc(p.balance1, p.balance2, p.reserved, p.contrast, p.gamma,
                                     p.highlight, p.shadow, curve, p.flags, storage_.data());
    }
    PreprocObject* obj() { return reinterpret_cast<PreprocObject*>(storage_.data()); }
    std::uint32_t size() const { return size_; }
    std::uint32_t built() const { return built_; }

    // Runs count pixels from a prepared row into out_samples samples, all first set to fill, and
    // expects the transform to return 1. Out and In pick the widths, which must agree with the
    // object's flags.
    template <typename Out, typename In>
    std::vector<Out> run(const std::vector<In>& in, std::size_t count, std::size_t out_samples,
                         Out fill = 0) {
        std::vector<Out> out(out_samples, fill);
        EXPECT_EQ(
            hbc_xform_preproc(obj(), in.data(), static_cast<std::uint32_t>(count), out.data()), 1);
        return out;
    }

  private:
    std::uint32_t size_;
    std::vector<std::uint64_t> storage_;
    std::uint32_t built_ = 0;
};

// The tables of an object, read through 16-bit input and output: the input
// (i << s, i << s, i << s) has the index i exactly, and the 16-bit store
// keeps the entry in its top bits. Returns the R, G and B entries.
struct Probed {
    std::vector<int> r;
    std::vector<int> g;
    std::vector<int> b;
};

Probed probe(GreyParams p) {
    const bool wide = (p.flags & flag::precision_14_bit) != 0;
    // Table length and shift: 1024 entries need a shift of 6 to span 16 bits (1023 << 6 = 65472),
    // and 16384 entries need a shift of 2.
    const int n = wide ? 16384 : 1024;
    const int shift = wide ? 2 : 6;
    // Forces 16-bit rows whatever the caller asked, so the probe reads exact table entries.
    p.flags |= flag::input_16_bit | flag::output_16_bit;
    Grey grey(p);
    std::vector<Pixel> pixels;
    for (int i = 0; i < n; ++i) {
        const auto level = static_cast<std::uint16_t>(i << shift);
        pixels.push_back({level, level, level});
    }
    const std::vector<std::uint16_t> out = grey.run<std::uint16_t>(
        preproc_rows::make_row<std::uint16_t>(0, pixels), pixels.size(), pixels.size() * 3);
    Probed tables;
    for (int i = 0; i < n; ++i) {
        // Shifting back down gives the entry. For example, entry 322 stored in the top bits comes
        // back as 322 even though the low bits carry other bits.
        tables.r.push_back(out[static_cast<std::size_t>(3 * i)] >> shift);
        tables.g.push_back(out[static_cast<std::size_t>(3 * i + 1)] >> shift);
        tables.b.push_back(out[static_cast<std::size_t>(3 * i + 2)] >> shift);
    }
    return tables;
}

// The cases fit 247 bytes of base plus one table per active stage: 2055 bytes for a 1024-entry
// table (2302 − 247) and 32775 at 14 bits (33022 − 247). Balance adds three tables (6412 = 247 + 3
// × 2055), and all eight add 8 × 32775.
TEST(GreyPreproc, SizeCountsEveryActiveTable) {
    const std::uint16_t curve[4096] = {};
    struct Case {
        const char* what;
        GreyParams params;
        std::uint32_t size;
    };
    const Case cases[] = {
        {"nothing active", {}, 247},
        {"gamma", {.gamma = 10}, 2302},
        {"contrast", {.contrast = -3}, 2302},
        {"user curve", {.curve = curve}, 2302},
        {"balance alone", {.balance1 = 100}, 6412},
        {"balance 2 alone", {.balance2 = -40}, 6412},
        {"gamma, 14-bit", {.gamma = 10, .flags = flag::precision_14_bit}, 33022},
        {"all eight, 14-bit",
         {.balance1 = 1,
          .contrast = 1,
          .gamma = 1,
          .highlight = 1,
          .shadow = 1,
          .curve = curve,
          .flags = flag::precision_14_bit},
         262447},
        {"reserved byte is not checked", {.reserved = 255}, 247},
        {"combined bit ignored", {.gamma = 10, .flags = flag::combined_tables}, 2302},
    };
    for (const Case& c : cases) {
        Grey grey(c.params);
        EXPECT_EQ(grey.size(), c.size) << c.what;
        EXPECT_EQ(grey.built(), c.size) << c.what;
        // The flags the object reports are the given ones with the combined bit cleared.
        EXPECT_EQ(hbc2_get_preproc_flags(grey.obj()), c.params.flags & ~flag::combined_tables)
            << c.what;
    }
}

// Balance 1 accepts -100..100 and balance 2 accepts -40..40. The other values accept -30..30, and
// one past a limit fails.
TEST(GreyPreproc, ParametersOutOfRangeFail) {
    const GreyParams failing[] = {
        {.balance1 = 101}, {.balance1 = -101}, {.balance2 = 41},  {.balance2 = -41},
        {.contrast = 31},  {.gamma = -31},     {.highlight = 31}, {.shadow = -31},
    };
    for (const GreyParams& p : failing) {
        EXPECT_EQ(query(p), 0u);
        std::vector<std::uint64_t> buffer(40, 0x5A5A5A5A5A5A5A5Aull);
        EXPECT_EQ(hbc2_create_preproc(p.balance1, p.balance2, p.reserved, p.contrast, p.gamma,
                                      p.highlight, p.shadow, nullptr, p.flags, buffer.data()),
                  0u);
        EXPECT_EQ(buffer[0], 0x5A5A5A5A5A5A5A5Aull) << "nothing is written";
    }
    // Values exactly at the limits build.
    const GreyParams limits[] = {{.balance1 = -100, .balance2 = 40, .contrast = -30},
                                 {.gamma = 30, .highlight = -30, .shadow = 30}};
    for (const GreyParams& p : limits) {
        EXPECT_NE(query(p), 0u);
    }
}

// A pointer to a null curve pointer counts as no curve: the size is the 247 of an empty object.
TEST(GreyPreproc, NullCurvePointerMeansNoCurve) {
    const std::uint16_t* no_curve = nullptr;
    EXPECT_EQ(hbc2_create_preproc(0, 0, 0, 0, 0, 0, 0, &no_curve, 0, nullptr), 247u);
}

// Worked entries of the 1024-entry tables. Gamma 10 lifts the middle (256 → 322), while contrast
// 10 keeps 511 and 512 fixed and spreads out from them (256 → 223, 768 → 801).
TEST(GreyPreproc, GammaAndContrastEntries) {
    const Probed gamma = probe({.gamma = 10});
    EXPECT_EQ(gamma.r[0], 0);
    EXPECT_EQ(gamma.r[256], 322);
    EXPECT_EQ(gamma.r[512], 575);
    EXPECT_EQ(gamma.r[768], 806);
    EXPECT_EQ(gamma.r[1023], 1023);
    // Without balance the three channel tables are the same.
    EXPECT_EQ(gamma.g, gamma.r) << "without balance all channels carry the grey";

    const Probed contrast = probe({.contrast = 10});
    EXPECT_EQ(contrast.r[256], 223);
    EXPECT_EQ(contrast.r[511], 511);
    EXPECT_EQ(contrast.r[512], 512);
    EXPECT_EQ(contrast.r[768], 801);

    // A negative gamma darkens; 14-bit tables keep the same curve.
    const Probed dark = probe({.gamma = -10, .flags = flag::precision_14_bit});
    EXPECT_EQ(dark.r[0], 0);
    EXPECT_EQ(dark.r[16383], 16383);
    EXPECT_LT(dark.r[8192], 8192);
}

// With all five stages on, entry i must equal the single-stage tables chained as
// curve(shadow(highlight(contrast(gamma(i))))).
TEST(GreyPreproc, TablesApplyInOrderGammaContrastHighlightShadowCurve) {
    const std::vector<std::uint16_t> curve = preproc_rows::inverse_curve();
    const Probed gamma = probe({.gamma = 20});
    const Probed contrast = probe({.contrast = -25});
    const Probed highlight = probe({.highlight = 30});
    const Probed shadow = probe({.shadow = -30});
    const Probed user = probe({.curve = curve.data()});
    const Probed all = probe(
        {.contrast = -25, .gamma = 20, .highlight = 30, .shadow = -30, .curve = curve.data()});
    for (int i = 0; i < 1024; ++i) {
        const int expected = user.r[static_cast<std::size_t>(
            shadow.r[static_cast<std::size_t>(highlight.r[static_cast<std::size_t>(
                contrast.r[static_cast<std::size_t>(gamma.r[static_cast<std::size_t>(i)])])])])];
        ASSERT_EQ(all.r[static_cast<std::size_t>(i)], expected) << i;
    }
}

// The inverse user curve maps 10-bit entry i to 1023 − i at every index.
TEST(GreyPreproc, InverseUserCurveMirrorsTheIndex) {
    const std::vector<std::uint16_t> curve = preproc_rows::inverse_curve();
    const Probed tables = probe({.curve = curve.data()});
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(tables.r[static_cast<std::size_t>(i)], 1023 - i);
    }
}

// Every value at 1024 entries and the extremes at 16384 (the spline check
// below covers all of them at both sizes).
TEST(GreyPreproc, HighlightAndShadowLeaveTheirIdentityRegions) {
    // Highlight must be the identity up to t = 0.75 and shadow from t = 0.25 on, and both must
    // stay in range with their far end fixed. At 14 bits the step of 60 tests only -30 and 30.
    for (const std::uint32_t flags : {0u, flag::precision_14_bit}) {
        const int n = flags != 0 ? 16384 : 1024;
        for (int v = -30; v <= 30; v += flags != 0 ? 60 : 1) {
            if (v == 0) {
                continue;
            }
            const Probed highlight =
                probe({.highlight = static_cast<std::int8_t>(v), .flags = flags});
            const Probed shadow = probe({.shadow = static_cast<std::int8_t>(v), .flags = flags});
            for (int i = 0; i < n; ++i) {
                const double t = i / static_cast<double>(n - 1);
                const auto at = static_cast<std::size_t>(i);
                if (t <= 0.75) {
                    ASSERT_EQ(highlight.r[at], i) << "highlight " << v;
                }
                if (t >= 0.25) {
                    ASSERT_EQ(shadow.r[at], i) << "shadow " << v;
                }
                ASSERT_LE(highlight.r[at], n - 1);
                ASSERT_LE(shadow.r[at], n - 1);
            }
            EXPECT_EQ(highlight.r.back(), n - 1);
            EXPECT_EQ(shadow.r.front(), 0);
            // The knot at 0.875 (or 0.125) moves the curve the way v says.
            const auto knot_high = static_cast<std::size_t>(7 * (n - 1) / 8);
            const auto knot_low = static_cast<std::size_t>((n - 1) / 8);
            EXPECT_EQ(highlight.r[knot_high] > static_cast<int>(knot_high), v > 0) << v;
            EXPECT_EQ(shadow.r[knot_low] > static_cast<int>(knot_low), v > 0) << v;
        }
    }
}

// Balance shifts the middle entry of each channel by a different amount while every table keeps 0
// and full scale. For example, balance 1 = 100 lifts red above 0.5 and drops blue to about 0.46.
TEST(GreyPreproc, BalanceTintsTheMiddleGrey) {
    struct Case {
        std::int8_t balance1;
        std::int8_t balance2;
        double r;
        double g;
        double b;
    };
    const Case cases[] = {{100, 0, 0.5143, 0.4968, 0.4614}, {0, 40, 0.4800, 0.5034, 0.4978}};
    for (const Case& c : cases) {
        const Probed tables = probe(
            {.balance1 = c.balance1, .balance2 = c.balance2, .flags = flag::precision_14_bit});
        EXPECT_NEAR(tables.r[8192] / 16383.0, c.r, 0.002);
        EXPECT_NEAR(tables.g[8192] / 16383.0, c.g, 0.002);
        EXPECT_NEAR(tables.b[8192] / 16383.0, c.b, 0.002);
        for (const std::vector<int>* table : {&tables.r, &tables.g, &tables.b}) {
            EXPECT_EQ(table->front(), 0);
            EXPECT_EQ(table->back(), 16383);
        }
    }
}

// Grey values of the device's configurations: 8-bit RGB in, format 0.
TEST(GreyPreproc, DeviceConfigurations) {
    // The expected values for gamma 0 follow from plain_grey: 128 → 128, pure red → 76, pure blue
    // → 25, 200 → 200.
    struct Case {
        std::uint32_t flags;
        std::int8_t gamma;
        std::uint8_t expected[6];
    };
    const std::vector<Pixel> pixels = {{0, 0, 0},   {255, 255, 255}, {128, 128, 128},
                                       {255, 0, 0}, {0, 0, 255},     {200, 200, 200}};
    // White stays full scale at every brightness: the weights alone reach
    // only index 1020, which a dark gamma table would turn into 254.
    const Case cases[] = {
        {0, -10, {0, 255, 111, 59, 16, 190}},
        {0, -5, {0, 255, 119, 67, 20, 195}},
        {0, 0, {0, 255, 128, 76, 25, 200}},
        {0, 10, {0, 255, 143, 93, 37, 208}},
        {flag::precision_14_bit, -10, {0, 255, 111, 60, 16, 190}},
        {flag::precision_14_bit, -5, {0, 255, 119, 67, 20, 195}},
    };
    // Format 0 is set before the run, so all three output samples carry the same grey.
    for (const Case& c : cases) {
        Grey grey({.gamma = c.gamma, .flags = c.flags});
        hbc_start_preproc(grey.obj(), 0);
        const std::vector<std::uint8_t> out = grey.run<std::uint8_t>(
            preproc_rows::make_row<std::uint8_t>(0, pixels), pixels.size(), pixels.size() * 3);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(out[3 * i], c.expected[i])
                << "flags " << c.flags << " gamma " << int{c.gamma} << " pixel " << i;
            EXPECT_EQ(out[3 * i + 1], out[3 * i]);
            EXPECT_EQ(out[3 * i + 2], out[3 * i]);
        }
    }
}

// White must come out full scale in every width and precision. That holds even with balance -60
// and gamma -30, which darken, and with inversion on, in three-channel format 0. In one-channel
// format 10 the inversion turns it into 0.
TEST(GreyPreproc, WhiteIsFullScaleAtEveryWidth) {
    for (const std::uint32_t widths :
         {0u, flag::input_16_bit, flag::output_16_bit, flag::input_16_bit | flag::output_16_bit}) {
        for (const std::uint32_t precision : {0u, flag::precision_14_bit}) {
            // Inversion is set in every case here, so format 10's expected value is 0 for white.
            const std::uint32_t flags = widths | precision | flag::inverted_one_channel;
            Grey grey({.balance1 = -60, .gamma = -30, .flags = flags});
            const bool in16 = (flags & flag::input_16_bit) != 0;
            const bool out16 = (flags & flag::output_16_bit) != 0;
            const std::uint16_t full = out16 ? 65535 : 255;
            for (const std::uint32_t format : {0u, 10u}) {
                hbc_start_preproc(grey.obj(), format);
                // Format 0 writes three samples per pixel, format 10 writes one. Out buffers are
                // sized to match.
                const std::size_t channels = format == 0 ? 3 : 1;
                const std::vector<Pixel> white(3, Pixel{255, 255, 255});
                std::vector<std::uint16_t> samples(3 * channels);
                if (in16 && out16) {
                    samples = grey.run<std::uint16_t>(
                        preproc_rows::make_row<std::uint16_t>(0, preproc_rows::widened(white)), 3,
                        3 * channels);
                } else if (in16) {
                    const auto out = grey.run<std::uint8_t>(
                        preproc_rows::make_row<std::uint16_t>(0, preproc_rows::widened(white)), 3,
                        3 * channels);
                    samples.assign(out.begin(), out.end());
                } else if (out16) {
                    samples = grey.run<std::uint16_t>(
                        preproc_rows::make_row<std::uint8_t>(0, white), 3, 3 * channels);
                } else {
                    const auto out = grey.run<std::uint8_t>(
                        preproc_rows::make_row<std::uint8_t>(0, white), 3, 3 * channels);
                    samples.assign(out.begin(), out.end());
                }
                // Inversion applies to one-channel output only.
                const std::uint16_t expected = format == 0 ? full : 0;
                for (const std::uint16_t s : samples) {
                    EXPECT_EQ(s, expected) << "flags " << flags << " format " << format;
                }
            }
        }
    }
}

// Expected output of a pixel with all parameters 0, 8-bit in and out: the
// index stored as index >> 2.
std::uint8_t plain_grey(Pixel p) {
    // White is returned directly. 255 × 16384 >> 12 = 1020, and 1020 >> 2 also gives 255.
    if (p.r == 255 && p.g == 255 && p.b == 255) {
        return 255;
    }
    // The weights sum to 16384, so >> 12 gives a 0..1020 index and >> 2 brings it to 8 bits.
    // Worked: red 255 gives 4915 × 255 >> 12 = 305, then 305 >> 2 = 76.
    return static_cast<std::uint8_t>(((4915 * p.r + 9831 * p.g + 1638 * p.b) >> 12) >> 2);
}

// Formats 0..3 write three channels in layouts 0..3. Formats 10..13 write one untinted grey per
// pixel, inverted when the flag is set. Formats 4 and 99 behave like format 0.
TEST(GreyPreproc, FormatsPlaceSamplesAndKeepX) {
    // Balance makes R, G and B differ, so their places can be told apart.
    const std::vector<Pixel> pixels = {
        {0, 0, 0}, {255, 255, 255}, {10, 200, 30}, {128, 128, 128}, {250, 5, 90}};
    Grey reference({.balance1 = 100});
    const std::vector<Pixel> tinted = preproc_rows::read_row<std::uint8_t>(
        0,
        reference.run<std::uint8_t>(preproc_rows::make_row<std::uint8_t>(0, pixels), pixels.size(),
                                    pixels.size() * 3),
        pixels.size());
    ASSERT_NE(tinted[3].r, tinted[3].b);

    struct Case {
        std::uint32_t format;
        int layout;
        bool one_channel;
    };
    // Each case gives the format, the layout the input and output are built in, and whether the
    // output is a single grey.
    const Case cases[] = {{0, 0, false},  {1, 1, false}, {2, 2, false}, {3, 3, false},
                          {10, 0, true},  {11, 1, true}, {12, 2, true}, {13, 3, true},
                          {99, 0, false}, {4, 0, false}};
    for (const std::uint32_t inverted : {0u, flag::inverted_one_channel}) {
        Grey grey({.balance1 = 100, .flags = inverted});
        for (const Case& c : cases) {
            hbc_start_preproc(grey.obj(), c.format);
            const std::vector<std::uint8_t> in =
                preproc_rows::make_row<std::uint8_t>(c.layout, pixels, 0x11);
            if (c.one_channel) {
                // One spare sample past the last pixel checks that one-channel output writes
                // exactly one byte per pixel.
                const auto out = grey.run<std::uint8_t>(in, pixels.size(), pixels.size() + 1, 0xAB);
                for (std::size_t i = 0; i < pixels.size(); ++i) {
                    const std::uint8_t grey_value = plain_grey(pixels[i]);
                    EXPECT_EQ(out[i], inverted != 0 ? 255 - grey_value : grey_value)
                        << "format " << c.format << " pixel " << i;
                }
                EXPECT_EQ(out.back(), 0xAB) << "format " << c.format;
                continue;
            }
            const std::size_t samples =
                pixels.size() * static_cast<std::size_t>(preproc_rows::samples_per_pixel(c.layout));
            const auto out = grey.run<std::uint8_t>(in, pixels.size(), samples, 0xAB);
            EXPECT_EQ(preproc_rows::read_row<std::uint8_t>(c.layout, out, pixels.size()), tinted)
                << "format " << c.format;
            // Unlike the colour engine, the grey one leaves x samples untouched, so they keep the
            // 0xAB fill.
            for (const std::uint8_t x :
                 preproc_rows::x_samples<std::uint8_t>(c.layout, out, pixels.size())) {
                EXPECT_EQ(x, 0xAB) << "format " << c.format << ": x is left untouched";
            }
        }
    }
}

// A 10-bit index is stored in 16 bits by repeating its top bits in the low ones. Grey 128 gives
// index 16384 × 128 >> 12 = 512, stored as (512 << 6) | (512 >> 4) = 32800.
TEST(GreyPreproc, SixteenBitStoreSpreadsTheIndex) {
    Grey grey({.flags = flag::output_16_bit});
    const std::vector<Pixel> pixels = {{128, 128, 128}, {0, 0, 0}};
    const auto out = grey.run<std::uint16_t>(preproc_rows::make_row<std::uint8_t>(0, pixels), 2, 6);
    const int index = (16384 * 128) >> 12;
    EXPECT_EQ(out[0], (index << 6) | (index >> 4));
    EXPECT_EQ(out[3], 0);
}

// The combined bit changes neither the size nor any output byte in 10-bit or 14-bit mode.
TEST(GreyPreproc, CombinedBitChangesNothing) {
    const std::vector<Pixel> pixels = preproc_rows::noise(500, 7);
    const auto in = preproc_rows::make_row<std::uint8_t>(0, pixels);
    for (const std::uint32_t base : {0u, flag::precision_14_bit}) {
        Grey plain({.balance2 = 20, .gamma = -10, .shadow = 5, .flags = base});
        Grey combined(
            {.balance2 = 20, .gamma = -10, .shadow = 5, .flags = base | flag::combined_tables});
        EXPECT_EQ(plain.size(), combined.size());
        EXPECT_EQ(combined.run<std::uint8_t>(in, pixels.size(), in.size()),
                  plain.run<std::uint8_t>(in, pixels.size(), in.size()));
    }
}

// 700 pixels of runs then 100 of noise. One call over the row, one call per pixel, and a fresh
// object for every 37th pixel must all give the same bytes.
TEST(GreyPreproc, CacheNeverChangesAResult) {
    std::vector<Pixel> pixels = preproc_rows::runs(700, 3);
    const std::vector<Pixel> noise = preproc_rows::noise(100, 4);
    pixels.insert(pixels.end(), noise.begin(), noise.end());
    const auto in = preproc_rows::make_row<std::uint8_t>(0, pixels);
    const GreyParams params{.balance1 = -50, .contrast = 12, .gamma = 10};

    Grey whole(params);
    const auto expected = whole.run<std::uint8_t>(in, pixels.size(), in.size());

    // One pixel per call: the cache carries over from call to call.
    Grey single(params);
    std::vector<std::uint8_t> out(in.size());
    // The same object is reused across single-pixel calls, so any cached result carries over from
    // one call to the next.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        hbc_xform_preproc(single.obj(), in.data() + 3 * i, 1, out.data() + 3 * i);
    }
    EXPECT_EQ(out, expected);

    // Each pixel checked against a fresh object.
    for (std::size_t i = 0; i < pixels.size(); i += 37) {
        // A new object has nothing cached, so its result is the reference for that pixel.
        Grey fresh(params);
        const std::vector<std::uint8_t> one(in.begin() + static_cast<std::ptrdiff_t>(3 * i),
                                            in.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
        EXPECT_EQ(
            fresh.run<std::uint8_t>(one, 1, 3),
            std::vector<std::uint8_t>(expected.begin() + static_cast<std::ptrdiff_t>(3 * i),
                                      expected.begin() + static_cast<std::ptrdiff_t>(3 * i + 3)));
    }
}

// After switching to one-channel format 10, the first result must equal a fresh object's, not the
// tinted red cached under format 0. Switching back must give the three-channel result again.
TEST(GreyPreproc, FormatChangeDropsTheCachedResult) {
    // Two tables and a balance: both formats look indexes up through the cache.
    const GreyParams params{.balance1 = 100, .contrast = 5, .gamma = 5};
    const auto in = preproc_rows::make_row<std::uint8_t>(0, {{128, 128, 128}});
    Grey grey(params);
    const auto three = grey.run<std::uint8_t>(in, 1, 3);
    hbc_start_preproc(grey.obj(), 10);
    const auto one = grey.run<std::uint8_t>(in, 1, 1);
    Grey fresh(params);
    hbc_start_preproc(fresh.obj(), 10);
    EXPECT_EQ(one, fresh.run<std::uint8_t>(in, 1, 1));
    // The one-channel grey ignores balance, so it differs from the tinted red of format 0.
    EXPECT_NE(one[0], three[0]) << "the tinted red of the previous format";
    hbc_start_preproc(grey.obj(), 0);
    EXPECT_EQ(grey.run<std::uint8_t>(in, 1, 3), three);
}

// With a count of 0 the transform returns 1 and the three 0xAB bytes are unchanged.
TEST(GreyPreproc, ZeroCountWritesNothing) {
    Grey grey({.gamma = 5});
    const std::vector<std::uint8_t> in(3, 100);
    EXPECT_EQ(grey.run<std::uint8_t>(in, 0, 3, 0xAB), std::vector<std::uint8_t>(3, 0xAB));
    hbc_end_preproc(grey.obj());
}

} // namespace

namespace {

// Table entries of an independent natural cubic spline (GSL's) through the
// given knots, over the grey engine's entry positions.
std::vector<int> gsl_spline_table(const std::vector<double>& x, const std::vector<double>& y, int n,
                                  double identity_from, double identity_to) {
    // gsl_interp_cspline is GSL's natural cubic spline. The knots in x must be increasing.
    gsl_interp* spline = gsl_interp_alloc(gsl_interp_cspline, x.size());
    gsl_interp_accel* accel = gsl_interp_accel_alloc();
    gsl_interp_init(spline, x.data(), y.data(), x.size());
    std::vector<int> table;
    const double top = n - 1;
    for (int i = 0; i < n; ++i) {
        const double t = i / top;
        const bool identity = t >= identity_from && t <= identity_to;
        // Inside [identity_from, identity_to] the entry is the identity. Passing 2 for both, as
        // balance does, gives no identity region since t never exceeds 1.
        const double value = identity ? t : gsl_interp_eval(spline, x.data(), y.data(), t, accel);
        // Rounds to the nearest entry. With top = 1023 and value 0.5, 511.5 + 0.5 truncates to
        // 512.
        table.push_back(static_cast<int>(top * value + 0.5));
    }
    gsl_interp_accel_free(accel);
    gsl_interp_free(spline);
    return table;
}

// For every non-zero value, highlight moves the knot at 0.875 and shadow the knot at 0.125 by v /
// 30 × 0.0625. At v = 30 the highlight knot moves to 0.9375. The tables must match the spline
// entry for entry outside each identity region.
TEST(GreyPreprocSpline, HighlightAndShadowEqualGslNaturalSpline) {
    for (const std::uint32_t flags : {0u, flag::precision_14_bit}) {
        const int n = flags != 0 ? 16384 : 1024;
        for (int v = -30; v <= 30; ++v) {
            if (v == 0) {
                continue;
            }
            const double knot = v / 30.0 * 0.0625;
            const Probed highlight =
                probe({.highlight = static_cast<std::int8_t>(v), .flags = flags});
            ASSERT_EQ(highlight.r, gsl_spline_table({0, 0.5, 0.75, 0.875, 1},
                                                    {0, 0.5, 0.75, 0.875 + knot, 1}, n, 0, 0.75))
                << "highlight " << v << " entries " << n;
            const Probed shadow = probe({.shadow = static_cast<std::int8_t>(v), .flags = flags});
            ASSERT_EQ(shadow.r, gsl_spline_table({0, 0.125, 0.25, 0.5, 1},
                                                 {0, 0.125 + knot, 0.25, 0.5, 1}, n, 0.25, 1))
                << "shadow " << v << " entries " << n;
        }
    }
}

TEST(GreyPreprocSpline, BalanceEqualsGslNaturalSpline) {
    for (int balance1 = -100; balance1 <= 100; balance1 += 10) {
        for (int balance2 = -40; balance2 <= 40; balance2 += 10) {
            if (balance1 == 0 && balance2 == 0) {
                continue;
            }
            // Only balance 2 = 40 is checked at 14 bits. Every other pair uses 1024 entries.
            const std::uint32_t flags = balance2 == 40 ? flag::precision_14_bit : 0;
            const int n = flags != 0 ? 16384 : 1024;
            const Probed tables = probe({.balance1 = static_cast<std::int8_t>(balance1),
                                         .balance2 = static_cast<std::int8_t>(balance2),
                                         .flags = flags});
            // The middle grey each channel must reach. For balance 1 = 100, u = 4 and the first
            // term is 0.5, so a_star = -0.0625 × balance 2. For balance 1 = -100, u = -7 and the
            // first term is -0.3.
            const double u = 0.055 * balance1 - 1.5;
            const double a_star =
                (balance1 < 1 ? (u + 4.9375) / 6.875 : 0.5) - 0.0625 * balance2 - 0.5;
            const tone_math::Rgb middle = tone_math::xyz_to_srgb(
                tone_math::balance_lab_to_xyz(a_star, u + 1.5), tone_math::SrgbVariant::rounded);
            const double middles[3] = {middle.r, middle.g, middle.b};
            const std::vector<int>* probed[3] = {&tables.r, &tables.g, &tables.b};
            for (int c = 0; c < 3; ++c) {
                // Each channel must equal a natural spline through (0, 0), (0.5, its middle value)
                // and (1, 1) at every entry.
                ASSERT_EQ(*probed[c], gsl_spline_table({0, 0.5, 1}, {0, middles[c], 1}, n, 2, 2))
                    << "balance " << balance1 << ", " << balance2 << " channel " << c;
            }
        }
    }
}

} // namespace
