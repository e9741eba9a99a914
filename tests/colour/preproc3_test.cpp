/*
 * Tests the colour pre-processing engine through its C calls: a create call that returns the
 * buffer size it needs when given a null buffer and otherwise builds into that buffer, a start
 * call that picks the sample layout, a transform call over a row, and an end call. The Colour
 * helper makes the two create calls and then turns Pixel rows into raw rows and back. The tests
 * cover the sizes of built objects, parameter limits, the table and matrix stages against worked
 * values, and a reference temperature table computed in this file. They also check that combined
 * tables, masks, layouts and split rows give the same pixels as the plain path.
 */
#include "colour/colour_flags.h"
#include "colour/preproc3.h"
#include "colour/preproc3_tables.h"
#include "tests/support/colour/preproc_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using preproc_rows::Pixel;
namespace flag = colour_flags;

// Arguments of one create call, gathered so a case list can use designated initialisers. A zero or
// null field leaves its stage off: the size cases show a zero mid-tone costing nothing.
struct ColourParams {
    const std::int16_t* midtone = nullptr;
    // Four curve pointers. Index 0 acts on all three channels (the inverse master mirrors red at
    // every level), and a null entry leaves its channel straight.
    const std::uint16_t* const* curves = nullptr;
    std::int8_t saturation = 0;
    std::int8_t contrast = 0;
    std::int8_t brightness = 0;
    std::int8_t temperature = 0;
    std::uint32_t flags = 0;
};

// Size query only: with a null buffer the create call builds nothing and returns the bytes the
// object needs, or 0 when a parameter is out of range.
std::uint32_t query(const ColourParams& p) {
    return hbc2_create_preproc3(p.midtone, p.curves, p.saturation, p.contrast, p.brightness,
                                p.temperature, p.flags, nullptr);
}

// A built object in an 8-aligned buffer of exactly the queried size.
class Colour {
  public:
    // The initialiser list depends on member order: size_ is declared before storage_, so the
    // query has run before the buffer is sized. The buffer has (size_ + 7) / 8 64-bit words, so a
    // size of 231 gives 29 words, or 232 bytes.
    explicit Colour(const ColourParams& p)
        : flags_(p.flags), size_(query(p)), storage_((size_ + 7) / 8) {
        used_ = hbc2_create_preproc3(p.midtone, p.curves, p.saturation, p.contrast, p.brightness,
                                     p.temperature, p.flags, storage_.data());
    }
    // The object lives inside storage_, so this pointer stays valid only while this Colour is
    // alive and its vector is not resized.
    Preproc3Object* obj() { return reinterpret_cast<Preproc3Object*>(storage_.data()); }
    std::uint32_t size() const { return size_; }
    std::uint32_t used() const { return used_; }

    // Transforms pixels given in the input width (16-bit samples as they
    // are) in the layout and returns the raw output samples.
    std::vector<std::uint16_t> raw(const std::vector<Pixel>& pixels, int layout = 0,
                                   const std::uint8_t* mask = nullptr, std::uint16_t x_in = 0x11) {
        // The engine gets the layout before it is clamped, so a caller's 7 reaches it unchanged.
        // Only the row building below uses the clamped value.
        hbc_start_preproc3(obj(), static_cast<std::uint8_t>(layout));
        // The engine reads every layout beyond 2 as xRGB.
        layout = std::min(layout, 3);
        // Output sample count, for example 4 pixels × 4 samples = 16 in xRGB. Both output buffers
        // are filled with 0xAB, so any sample the engine skips shows up in a comparison.
        const std::size_t samples =
            pixels.size() * static_cast<std::size_t>(preproc_rows::samples_per_pixel(layout));
        const auto count = static_cast<std::uint32_t>(pixels.size());
        std::vector<std::uint16_t> out(samples, 0xAB);
        const auto run = [&](const void* in, void* to) {
            EXPECT_EQ(hbc_xform_preproc3(obj(), in, mask, count, to), 1);
        };
        // The flag bits set the width of the input and output rows. They are read from the flags
        // given at construction, not from the object.
        const bool in16 = (flags_ & flag::input_16_bit) != 0;
        const bool out16 = (flags_ & flag::output_16_bit) != 0;
        // Both widths are built and one is chosen. The 8-bit row gets x_in cut to a byte, so the
        // default 0x11 fills x samples in either width.
        const auto in8 =
            preproc_rows::make_row<std::uint8_t>(layout, pixels, static_cast<std::uint8_t>(x_in));
        const auto in_wide = preproc_rows::make_row<std::uint16_t>(layout, pixels, x_in);
        const void* in = in16 ? static_cast<const void*>(in_wide.data()) : in8.data();
        if (out16) {
            run(in, out.data());
        } else {
            // 8-bit output goes through a byte buffer and is then copied into the 16-bit vector.
            // Callers can then compare every mode with the same type.
            std::vector<std::uint8_t> narrow(samples, 0xAB);
            run(in, narrow.data());
            out.assign(narrow.begin(), narrow.end());
        }
        return out;
    }

    // Runs the row in the given layout and reads the samples back as Pixel values. X samples are
    // dropped, and 8-bit results come back as values 0..255.
    std::vector<Pixel> pixels(const std::vector<Pixel>& in, int layout = 0) {
        return preproc_rows::read_row<std::uint16_t>(layout, raw(in, layout), in.size());
    }

  private:
    // The flags as passed in, before any change the engine makes to them. They decide the row
    // widths in raw().
    std::uint32_t flags_;
    std::uint32_t size_;
    // 64-bit words make the object's buffer 8-byte aligned, and no larger than the queried size
    // rounded up to 8.
    std::vector<std::uint64_t> storage_;
    std::uint32_t used_ = 0;
};

// A grey ramp (i, i, i) for i in 0..levels-1. With 256 levels and a single table stage, entry i of
// the result is the table entry for input i.
std::vector<Pixel> greys(int levels) {
    std::vector<Pixel> pixels;
    for (int i = 0; i < levels; ++i) {
        const auto v = static_cast<std::uint16_t>(i);
        pixels.push_back({v, v, v});
    }
    return pixels;
}

// A mode-0 object with one table stage reads input i and writes entry i.
std::vector<Pixel> probe8(const ColourParams& p) {
    // Builds a fresh 8-bit object and passes the 256-level ramp through it. Result i is then the
    // stage's entry for input level i.
    return Colour(p).pixels(greys(256));
}

// The create call returns the bytes it needs (size), and the build returns the bytes it wrote
// (used). Each case must keep used ≤ size. In these cases size − used is 7, 14 or 21.
TEST(ColourPreproc, SizesAndBytesUsed) {
    const std::int16_t midtone[3] = {10, -5, 0};
    const std::int16_t no_midtone[3] = {};
    const std::vector<std::uint16_t> curve = preproc_rows::identity_curve();
    const std::uint16_t* const master_only[4] = {curve.data(), nullptr, nullptr, nullptr};
    struct Case {
        const char* what;
        ColourParams params;
        std::uint32_t size;
        std::uint32_t used;
    };
    // Worked sums, all checked exactly: a zero mid-tone costs nothing (216, like no stage). A real
    // mid-tone adds 3 × 512 written bytes. The combined bit costs nothing for saturation alone,
    // because the engine drops it there.
    const Case cases[] = {
        {"no stage", {}, 216, 216},
        {"saturation alone", {.saturation = -15}, 231, 224},
        {"saturation alone, combined bit",
         {.saturation = -15, .flags = flag::combined_tables},
         231,
         224},
        {"saturation and brightness", {.saturation = -15, .brightness = 5}, 750, 736},
        {"brightness", {.brightness = 5}, 735, 728},
        {"brightness, combined", {.brightness = 5, .flags = flag::combined_tables}, 2278, 2264},
        {"saturation and brightness, 14-bit",
         {.saturation = -15, .brightness = 5, .flags = flag::precision_14_bit},
         33006,
         32992},
        {"saturation and brightness, 14-bit combined",
         {.saturation = -15, .brightness = 5, .flags = 12},
         131317,
         131296},
        {"combined, no stage", {.flags = flag::combined_tables}, 1759, 1752},
        {"mid-tone (0, 0, 0) is off", {.midtone = no_midtone}, 216, 216},
        {"mid-tone", {.midtone = midtone}, 216 + 3 * 512 + 7, 216 + 3 * 512},
        {"master curve only", {.curves = master_only}, 735, 728},
        {"16-bit in, first stage reads 16-bit levels",
         {.brightness = 1, .temperature = 1, .flags = flag::input_16_bit},
         216 + 2 * 65536 + 7 + 3 * 2 * 16384 + 7,
         216 + 2 * 65536 + 3 * 2 * 16384},
    };
    // Each case builds its own object, so a size that is too small would show up as a used value
    // above size.
    for (const Case& c : cases) {
        Colour colour(c.params);
        EXPECT_EQ(colour.size(), c.size) << c.what;
        EXPECT_EQ(colour.used(), c.used) << c.what;
        EXPECT_LE(colour.used(), colour.size()) << c.what;
    }
}

// When only saturation is active the engine clears the combined bit but keeps the other bits. 0x30
// passes through unchanged. With a second stage the bit stays.
TEST(ColourPreproc, SaturationAloneDropsTheCombinedBit) {
    Colour colour({.saturation = -15, .flags = flag::combined_tables | 0x30});
    EXPECT_EQ(hbc2_get_preproc3_flags(colour.obj()), 0x30u);
    // No combined table is built in this case, so the first combined pointer stays null.
    EXPECT_EQ(colour.obj()->depth_mode, 0);
    EXPECT_EQ(colour.obj()->combined[0], nullptr);
    Colour kept({.saturation = -15, .brightness = 1, .flags = flag::combined_tables});
    EXPECT_EQ(hbc2_get_preproc3_flags(kept.obj()), flag::combined_tables);
    EXPECT_EQ(kept.obj()->uses_combined, 8);
}

// Each parameter accepts -30..30 and fails at ±31. The mid-tone entries follow the same limit.
TEST(ColourPreproc, ParameterChecks) {
    const std::int16_t bad_midtone[3] = {0, 31, 0};
    const std::int16_t edge_midtone[3] = {-30, 30, 0};
    const ColourParams failing[] = {
        {.saturation = 31},  {.saturation = -31}, {.contrast = 31},
        {.brightness = -31}, {.temperature = 31}, {.midtone = bad_midtone},
    };
    for (const ColourParams& p : failing) {
        EXPECT_EQ(query(p), 0u);
        // A failing build must not touch the buffer: its first word keeps the 0x5A pattern.
        std::vector<std::uint64_t> buffer(40, 0x5A5A5A5A5A5A5A5Aull);
        EXPECT_EQ(hbc2_create_preproc3(p.midtone, p.curves, p.saturation, p.contrast, p.brightness,
                                       p.temperature, p.flags, buffer.data()),
                  0u);
        EXPECT_EQ(buffer[0], 0x5A5A5A5A5A5A5A5Aull) << "nothing is written";
    }
    // All values at ±30 together still build.
    EXPECT_NE(query({.midtone = edge_midtone, .saturation = -30, .contrast = 30}), 0u);

    // The check call rewrites its pointer arguments. An all-zero mid-tone and four null curves are
    // both replaced by null, so later steps see those stages as off.
    const std::int16_t zero_midtone[3] = {};
    const std::uint16_t* const no_curves[4] = {};
    const std::int16_t* midtone = zero_midtone;
    const std::uint16_t* const* curves = no_curves;
    EXPECT_EQ(hbc2_check_preproc3_params(&midtone, &curves, 30, -30, 0, 0), 0);
    EXPECT_EQ(midtone, nullptr);
    EXPECT_EQ(curves, nullptr);
    // On failure the check returns -1 and leaves the mid-tone pointer as it was.
    midtone = bad_midtone;
    EXPECT_EQ(hbc2_check_preproc3_params(&midtone, &curves, 0, 0, 0, 0), -1);
    EXPECT_EQ(midtone, bad_midtone);
}

// Saturation is a 3 × 3 matrix with one value on the diagonal and one off it, scaled by 1024.
// Every case has diagonal + 2 × off = 1024 (892 + 2 × 66), so a grey row sums to its own level.
TEST(ColourPreproc, SaturationCoefficients) {
    struct Case {
        std::int8_t value;
        std::int32_t diagonal;
        std::int32_t off;
    };
    for (const Case& c : {Case{-15, 892, 66}, Case{30, 1330, -153}, Case{-30, 788, 118}}) {
        Colour colour({.saturation = c.value});
        EXPECT_EQ(colour.obj()->saturation->diagonal, c.diagonal) << int{c.value};
        EXPECT_EQ(colour.obj()->saturation->off_diagonal, c.off) << int{c.value};
    }
    // Worked value for -15: red 255 × 892 / 1024 ≈ 222.1, giving 222, and 255 × 66 / 1024 ≈ 16.4,
    // giving 16. Grey 77 stays 77 because the row sums to 1024.
    Colour colour({.saturation = -15});
    EXPECT_EQ(colour.pixels({{255, 0, 0}, {77, 77, 77}}),
              (std::vector<Pixel>{{222, 16, 16}, {77, 77, 77}}));
}

// Each probe gives a whole 256-entry table. All three channels get the same parameter, so G and B
// must equal R at every entry checked.
TEST(ColourPreproc, BrightnessContrastAndMidtoneTables) {
    const std::vector<Pixel> brightness = probe8({.brightness = 10});
    const std::vector<Pixel> contrast = probe8({.contrast = 10});
    const std::int16_t up[3] = {30, 30, 30};
    const std::int16_t down[3] = {-30, -30, -30};
    const std::vector<Pixel> midtone_up = probe8({.midtone = up});
    const std::vector<Pixel> midtone_down = probe8({.midtone = down});
    struct Case {
        const std::vector<Pixel>* table;
        std::vector<int> at;
        std::vector<int> expected;
    };
    // Brightness and mid-tone keep 0 and 255 fixed and bend the middle. Contrast keeps 128 on 128
    // and moves 127 down to 126, so levels spread out on either side of that point.
    const Case cases[] = {
        {&brightness, {0, 64, 128, 192, 255}, {0, 75, 145, 208, 255}},
        {&contrast, {0, 64, 127, 128, 192, 255}, {0, 55, 126, 128, 200, 255}},
        {&midtone_up, {0, 64, 128, 192, 255}, {0, 123, 187, 236, 255}},
        {&midtone_down, {0, 64, 128, 192, 255}, {0, 20, 69, 133, 255}},
    };
    for (const Case& c : cases) {
        for (std::size_t k = 0; k < c.at.size(); ++k) {
            const Pixel p = (*c.table)[static_cast<std::size_t>(c.at[k])];
            EXPECT_EQ(p.r, c.expected[k]) << "entry " << c.at[k];
            EXPECT_EQ(p.g, p.r);
            EXPECT_EQ(p.b, p.r);
        }
    }
}

// With 16-bit input and output the stage reads all 65536 levels. Each channel gets its own
// mid-tone (30, -30, 12), and the result must rise monotonically from 0 to 65535.
TEST(ColourPreproc, MidtoneAtSixteenBitsIsMonotoneAndEndsAtTheLimits) {
    const std::int16_t values[3] = {30, -30, 12};
    Colour colour({.midtone = values, .flags = flag::input_16_bit | flag::output_16_bit});
    std::vector<Pixel> ramp;
    for (int i = 0; i < 65536; ++i) {
        const auto v = static_cast<std::uint16_t>(i);
        ramp.push_back({v, v, v});
    }
    const std::vector<Pixel> out = colour.pixels(ramp);
    EXPECT_EQ(out.front(), (Pixel{0, 0, 0}));
    EXPECT_EQ(out.back(), (Pixel{65535, 65535, 65535}));
    for (std::size_t i = 1; i < out.size(); ++i) {
        ASSERT_GE(out[i].r, out[i - 1].r) << i;
        ASSERT_GE(out[i].g, out[i - 1].g) << i;
        ASSERT_GE(out[i].b, out[i - 1].b) << i;
    }
    // The same bump as at 8 bits: 16-bit entry of a sample node near 64/255.
    EXPECT_NEAR(out[64 * 257].r / 257.0, 123, 1.0);
    // 64 × 257 = 16448 is the 16-bit form of 8-bit level 64, since 255 × 257 = 65535. Dividing by
    // 257 brings the result back to 8-bit scale, so green with -30 matches the 8-bit mid-tone-down
    // entry 20.
    EXPECT_NEAR(out[64 * 257].g / 257.0, 20, 1.0);
}

// For every value in -30..30, each of the three gains stays strictly between 0.86 and 1.09.
TEST(ColourPreproc, TemperatureGainsFadeToWhite) {
    for (int v = -30; v <= 30; ++v) {
        const preproc3_tables::TemperatureGains gains = preproc3_tables::temperature_gains(v);
        for (const double gain : gains.channel) {
            EXPECT_GT(gain, 0.86) << v;
            EXPECT_LT(gain, 1.09) << v;
        }
    }
    // Warm (positive) raises red and lowers blue.
    const std::vector<Pixel> warm = probe8({.temperature = 30});
    EXPECT_GT(warm[100].r, warm[100].b);

    // In every width mode and at every temperature, with brightness 0 or 7, white must stay full
    // scale and black must stay 0.
    const std::uint32_t modes[5] = {0, flag::precision_14_bit, flag::output_16_bit,
                                    flag::input_16_bit, flag::input_16_bit | flag::output_16_bit};
    for (const std::uint32_t flags : modes) {
        const bool in16 = (flags & flag::input_16_bit) != 0;
        const std::uint16_t white_in = in16 ? 65535 : 255;
        const std::uint16_t white_out = (flags & flag::output_16_bit) != 0 ? 65535 : 255;
        for (int v = -30; v <= 30; ++v) {
            for (const std::int8_t brightness : {0, 7}) {
                Colour colour({.brightness = brightness,
                               .temperature = static_cast<std::int8_t>(v),
                               .flags = flags});
                EXPECT_EQ(colour.pixels({{white_in, white_in, white_in}, {0, 0, 0}}),
                          (std::vector<Pixel>{{white_out, white_out, white_out}, {0, 0, 0}}))
                    << "flags " << flags << " temperature " << v << " brightness "
                    << int{brightness};
            }
        }
    }
}

// The colour-temperature table of one channel, computed here from the
// daylight locus, the sRGB matrix and transfer function and the fade to
// white, for a stage that reads n levels and writes 0..m.
std::vector<std::uint16_t> temperature_table(int value, int channel, int n, int m) {
    // White point of one channel at a given temperature: x of the daylight locus (one polynomial
    // up to 7000 K, another above), then y from x. XYZ is built with Y = 1 and turned into linear
    // sRGB by the matrix row, then encoded with the sRGB transfer curve.
    const auto encoded_white = [channel](double kelvin) {
        const double t = kelvin;
        const double x =
            t <= 7000 ? -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063
                      : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.23704;
        const double y = 2.87 * x - 3 * x * x - 0.275;
        const double xyz[3] = {x / y, 1.0, (1 - x - y) / y};
        const double matrix[3][3] = {
            {3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.204, 1.057}};
        const double linear =
            matrix[channel][0] * xyz[0] + matrix[channel][1] * xyz[1] + matrix[channel][2] * xyz[2];
        return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    };
    // Value to kelvin, rounded to the nearest whole degree. Negative values go up from 6500 K and
    // positive ones go down: -30 → 8000 K, -13 → 7150 K, 17 → 5650 K, 30 → 5000 K.
    const double kelvin =
        std::trunc(std::abs(value) * (value < 0 ? 1500.0 : -1500.0) / 30 + 6500 + 0.5);
    // Gain of this channel relative to 6500 K, so a value giving 6500 K leaves the channel at gain
    // 1.
    const double gain = encoded_white(kelvin) / encoded_white(6500);
    // Scale maps an input index to the output range: 1 for 256 levels in and 0..255 out, 257 for
    // 256 levels in and 0..65535 out.
    const double scale = static_cast<double>(m) / (n - 1);
    // q is where the fade to white starts on the output scale: 192 for m = 255 and 49152 for m =
    // 65535.
    const int q = (3 * m + 3) / 4;
    std::vector<std::uint16_t> table(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = i * scale;
        // Below three quarters of the inputs the entry is x × gain, truncated. Above that, the
        // gain fades linearly from its full value at x = q to 1 at x = m, and the entry is capped
        // at m. At the last index x = m, so the factor is 1 and white maps to m exactly.
        const double entry = i < 3 * n / 4
                                 ? std::trunc(x * gain)
                                 : std::min(std::trunc(x * (gain - (gain - 1) * (x - q) / (m - q))),
                                            static_cast<double>(m));
        table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(entry);
    }
    return table;
}

// Compares every entry of each channel, at three width pairs and five temperatures, with the table
// computed above.
TEST(ColourPreproc, TemperatureTablesFollowTheDaylightWhite) {
    // As the only stage the tables map input levels straight to output
    // levels: 8-bit in and out, 8-bit in and 16-bit out, 16 bits throughout.
    struct Depth {
        std::uint32_t flags;
        int n;
        int m;
    };
    // The n field is the number of input levels read and m is the top output level.
    const Depth depths[] = {{0, 256, 255},
                            {flag::output_16_bit, 256, 65535},
                            {flag::input_16_bit | flag::output_16_bit, 65536, 65535}};
    for (const Depth& depth : depths) {
        for (const int value : {-30, -13, 1, 17, 30}) {
            SCOPED_TRACE("flags " + std::to_string(depth.flags) + ", temperature " +
                         std::to_string(value));
            Colour colour({.temperature = static_cast<std::int8_t>(value), .flags = depth.flags});
            const std::vector<Pixel> out = colour.pixels(greys(depth.n));
            const std::vector<std::uint16_t> red = temperature_table(value, 0, depth.n, depth.m);
            const std::vector<std::uint16_t> green = temperature_table(value, 1, depth.n, depth.m);
            const std::vector<std::uint16_t> blue = temperature_table(value, 2, depth.n, depth.m);
            for (std::size_t i = 0; i < out.size(); ++i) {
                ASSERT_EQ(out[i], (Pixel{red[i], green[i], blue[i]})) << "entry " << i;
            }
        }
    }
}

// An inverse master curve must turn 8-bit level i into 255 − i on every level.
TEST(ColourPreproc, UserCurves) {
    const std::vector<std::uint16_t> inverse = preproc_rows::inverse_curve();
    const std::uint16_t* const master[4] = {inverse.data(), nullptr, nullptr, nullptr};
    const std::vector<Pixel> mirrored = probe8({.curves = master});
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(mirrored[static_cast<std::size_t>(i)].r, 255 - i);
    }
    // A null channel curve beside a given one keeps its channel straight.
    const std::uint16_t* const green_only[4] = {nullptr, nullptr, inverse.data(), nullptr};
    // With 16-bit output the straight channels widen by 257 (1 → 257, 3 → 771). The curve given at
    // index 2 inverts green only: black gives (0, 65535, 0).
    Colour colour({.curves = green_only, .flags = flag::output_16_bit});
    EXPECT_EQ(colour.pixels({{0, 0, 0}, {255, 255, 255}, {1, 2, 3}}),
              (std::vector<Pixel>{{0, 65535, 0}, {65535, 0, 65535}, {257, 65023, 771}}));
}

// With no stage active the engine only converts widths, with and without the combined bit. At 8
// bits and in 14-bit mode it passes samples through, and 16-bit output gives the widened row.
TEST(ColourPreproc, NoStagePassesOrConvertsTheWidth) {
    const std::vector<Pixel> pixels = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}};
    for (const std::uint32_t combined : {0u, flag::combined_tables}) {
        EXPECT_EQ(Colour({.flags = combined}).pixels(pixels), pixels);
        EXPECT_EQ(Colour({.flags = combined | flag::precision_14_bit}).pixels(pixels), pixels);
        EXPECT_EQ(Colour({.flags = combined | flag::output_16_bit}).pixels(pixels),
                  preproc_rows::widened(pixels));
        // For 16-bit in and 8-bit out, each expected value is the input's top byte (v >> 8): 255 →
        // 0, 256 → 1, 65279 → 254.
        EXPECT_EQ(Colour({.flags = combined | flag::input_16_bit})
                      .pixels({{0, 255, 256}, {65535, 65280, 65279}}),
                  (std::vector<Pixel>{{0, 0, 1}, {255, 255, 254}}));
        const std::vector<Pixel> wide = {{0, 1, 65535}, {300, 40000, 12345}};
        EXPECT_EQ(
            Colour({.flags = combined | flag::input_16_bit | flag::output_16_bit}).pixels(wide),
            wide);
    }
}

// Grey 128 and red of the device's configurations, 8-bit RGB, layout 0.
TEST(ColourPreproc, DeviceConfigurations) {
    // Expected grey level for input 128 and the full result for pure red, per flag and stage
    // setting. Grey 145 at brightness 10 matches the brightness table entry for 128.
    struct Case {
        std::uint32_t flags;
        std::int8_t saturation;
        std::int8_t brightness;
        std::uint16_t grey;
        Pixel red;
    };
    const Case cases[] = {
        {0, 0, 10, 145, {255, 0, 0}},      {0, -15, 0, 128, {222, 16, 16}},
        {0, -15, -5, 120, {216, 15, 15}},  {4, -15, -5, 120, {215, 16, 16}},
        {12, -15, -5, 120, {215, 16, 16}}, {0, -15, 10, 145, {234, 20, 20}},
        {4, -15, 10, 145, {233, 20, 20}},
    };
    for (const Case& c : cases) {
        Colour colour({.saturation = c.saturation, .brightness = c.brightness, .flags = c.flags});
        EXPECT_EQ(colour.pixels({{128, 128, 128}, {255, 0, 0}}),
                  (std::vector<Pixel>{{c.grey, c.grey, c.grey}, c.red}))
            << "flags " << c.flags << " saturation " << int{c.saturation} << " brightness "
            << int{c.brightness};
    }
    // White and black must stay fixed under every listed flag value, saturation and brightness.
    for (const std::uint32_t flags : {0u, 4u, 8u, 12u}) {
        for (const std::int8_t saturation : {0, -15}) {
            for (const std::int8_t brightness : {-10, -5, 0, 5, 10}) {
                Colour colour({.saturation = saturation, .brightness = brightness, .flags = flags});
                EXPECT_EQ(colour.pixels({{255, 255, 255}, {0, 0, 0}}),
                          (std::vector<Pixel>{{255, 255, 255}, {0, 0, 0}}))
                    << "flags " << flags << " saturation " << int{saturation} << " brightness "
                    << int{brightness};
            }
        }
    }
}

// Every (r, g, b) on a grid from 0 to top in steps of step. With (5, 255) and (1285, 65535) both
// grids have 52 steps per axis (140608 pixels) and reach the top exactly. Since 1285 = 5 × 257,
// the wide grid is the narrow one widened.
std::vector<Pixel> dense_sample(int step, int top) {
    std::vector<Pixel> pixels;
    for (int r = 0; r <= top; r += step) {
        for (int g = 0; g <= top; g += step) {
            for (int b = 0; b <= top; b += step) {
                pixels.push_back({static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                                  static_cast<std::uint16_t>(b)});
            }
        }
    }
    return pixels;
}

// For four stage sets and four width modes, output with the combined bit must equal output of the
// separate stages on a dense colour grid.
TEST(ColourPreproc, CombinedTablesEqualTheStages) {
    const std::int16_t midtone[3] = {8, -20, 30};
    const std::vector<std::uint16_t> inverse = preproc_rows::inverse_curve();
    const std::vector<std::uint16_t> identity = preproc_rows::identity_curve();
    const std::uint16_t* const curves[4] = {identity.data(), inverse.data(), nullptr,
                                            identity.data()};
    const ColourParams stage_sets[] = {
        {.saturation = -15, .brightness = -5},
        {.saturation = 25, .brightness = 10},
        {.midtone = midtone,
         .curves = curves,
         .saturation = -7,
         .contrast = 12,
         .brightness = -3,
         .temperature = 20},
        {.contrast = -30, .temperature = -30},
    };
    const std::vector<Pixel> narrow = dense_sample(5, 255);
    // Chosen so the 16-bit input grid has the same points as the 8-bit one, scaled by 257.
    const std::vector<Pixel> wide = dense_sample(1285, 65535);
    for (const ColourParams& stages : stage_sets) {
        for (const std::uint32_t base :
             {flag::precision_14_bit, flag::input_16_bit | flag::output_16_bit, flag::output_16_bit,
              flag::input_16_bit}) {
            ColourParams plain = stages;
            plain.flags = base;
            ColourParams combined = stages;
            combined.flags = base | flag::combined_tables;
            const std::vector<Pixel>& sample = (base & flag::input_16_bit) != 0 ? wide : narrow;
            // Two separate objects are built, one per flag set, so nothing cached in one can
            // affect the other.
            ASSERT_EQ(Colour(combined).pixels(sample), Colour(plain).pixels(sample))
                << "flags " << base;
        }
    }
}

// For 256 grey levels in each width mode, every saturation step and two brightnesses must keep R =
// G = B. This follows from the saturation rows summing to 1024.
TEST(ColourPreproc, NeutralStaysNeutralInEveryMode) {
    const std::uint32_t modes[5] = {0, flag::precision_14_bit, flag::output_16_bit,
                                    flag::input_16_bit, flag::input_16_bit | flag::output_16_bit};
    for (const std::uint32_t flags : modes) {
        const int top = (flags & flag::input_16_bit) != 0 ? 65535 : 255;
        std::vector<Pixel> neutral;
        // The step is top / 255: 1 at 8 bits and 257 at 16 bits, so both ramps have 256 levels
        // ending at the top.
        for (int v = 0; v <= top; v += top / 255) {
            const auto level = static_cast<std::uint16_t>(v);
            neutral.push_back({level, level, level});
        }
        for (int saturation = -30; saturation <= 30; saturation += 5) {
            for (const std::int8_t brightness : {0, 4}) {
                Colour colour({.saturation = static_cast<std::int8_t>(saturation),
                               .brightness = brightness,
                               .flags = flags});
                for (const Pixel& p : colour.pixels(neutral)) {
                    ASSERT_EQ(p.g, p.r) << "flags " << flags << " saturation " << saturation;
                    ASSERT_EQ(p.b, p.r) << "flags " << flags << " saturation " << saturation;
                }
            }
        }
    }
}

// 16-bit input with 8-bit output. 65535 is full red, and 32896 = 128 × 257 is grey 128, which must
// come out as 128 in all three channels.
TEST(ColourPreproc, SixteenBitInEightBitOutKeepsTheSaturation) {
    Colour saturated({.saturation = -15, .flags = flag::input_16_bit});
    const std::vector<Pixel> out = saturated.pixels({{65535, 0, 0}, {32896, 32896, 32896}});
    EXPECT_EQ(out[0], (Pixel{223, 15, 15})) << "close to the 8-bit path's (222, 16, 16)";
    EXPECT_EQ(out[1], (Pixel{128, 128, 128}));
}

// The x input is 0x11 and the output starts at 0xAB, yet every layout must write x as 0 and give
// the same pixels as layout 0.
TEST(ColourPreproc, LayoutsWriteXAsZero) {
    const std::vector<Pixel> pixels = {{255, 0, 0}, {10, 20, 30}, {128, 128, 128}, {0, 0, 255}};
    const ColourParams params{.saturation = 20, .brightness = -4};
    for (const std::uint32_t widths : {0u, flag::input_16_bit | flag::output_16_bit}) {
        ColourParams p = params;
        p.flags = widths;
        const std::vector<Pixel> in = widths != 0 ? preproc_rows::widened(pixels) : pixels;
        Colour colour(p);
        const std::vector<Pixel> expected = colour.pixels(in, 0);
        // Any layout beyond 2 is xRGB.
        for (const int layout : {1, 2, 3, 7}) {
            // The layout the test reads back with: 3 for any value above 2, since the engine
            // treats those as xRGB.
            const int as = layout > 2 ? 3 : layout;
            const std::vector<std::uint16_t> raw = colour.raw(in, layout);
            ASSERT_EQ(raw.size(),
                      in.size() * static_cast<std::size_t>(preproc_rows::samples_per_pixel(as)));
            EXPECT_EQ(preproc_rows::read_row<std::uint16_t>(as, raw, in.size()), expected)
                << "layout " << layout;
            // Every x sample must be 0, not the input's 0x11 and not the 0xAB fill.
            for (const std::uint16_t x :
                 preproc_rows::x_samples<std::uint16_t>(as, raw, in.size())) {
                EXPECT_EQ(x, 0) << "layout " << layout;
            }
        }
    }
}

TEST(ColourPreproc, MaskedPixelsAreZero) {
    // The masked pixel lies between two equal ones: the third must still get
    // the first one's result through the cache.
    const std::vector<Pixel> pixels = {{200, 40, 40}, {200, 40, 40}, {200, 40, 40}, {0, 0, 0},
                                       {9, 9, 9},     {9, 9, 9},     {1, 2, 3},     {4, 5, 6},
                                       {7, 8, 9},     {200, 40, 40}};
    const std::uint8_t mask[2] = {0x41, 0x40}; // pixels 1, 7 and 9
    for (const std::uint32_t flags : {0u, flag::input_16_bit}) {
        Colour colour({.saturation = -15, .brightness = 3, .flags = flags});
        const std::vector<Pixel> in = flags != 0 ? preproc_rows::widened(pixels) : pixels;
        // Reference run of the same object without a mask. Masked results must be all zero, and
        // unmasked ones must match this even when a masked pixel sits between equal ones.
        const std::vector<Pixel> unmasked = colour.pixels(in, 3);
        const std::vector<std::uint16_t> raw = colour.raw(in, 3, mask);
        const std::vector<Pixel> out = preproc_rows::read_row<std::uint16_t>(3, raw, in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const bool masked = i == 1 || i == 7 || i == 9;
            // Masked pixels are zero in all colour channels, and every x sample in the row is also
            // 0.
            EXPECT_EQ(out[i], (masked ? Pixel{0, 0, 0} : unmasked[i])) << i;
        }
        EXPECT_EQ(preproc_rows::x_samples<std::uint16_t>(3, raw, in.size()),
                  std::vector<std::uint16_t>(in.size(), 0));
    }
}

// 600 pixels of runs followed by 300 of noise. Transforming the row in pieces of 1, 5 or 257
// pixels must give the same bytes as one call, so no state may depend on where a row is cut.
TEST(ColourPreproc, SplittingARowChangesNothing) {
    std::vector<Pixel> pixels = preproc_rows::runs(600, 11);
    const std::vector<Pixel> noise = preproc_rows::noise(300, 12);
    pixels.insert(pixels.end(), noise.begin(), noise.end());
    const std::int16_t midtone[3] = {5, 0, -5};
    const ColourParams param_sets[] = {
        {.saturation = -15, .brightness = -10, .flags = flag::combined_tables},
        {.midtone = midtone, .saturation = 9, .contrast = 4, .temperature = -8},
    };
    const std::vector<std::uint8_t> in = preproc_rows::make_row<std::uint8_t>(0, pixels);
    for (const ColourParams& params : param_sets) {
        Colour colour(params);
        std::vector<std::uint8_t> whole(in.size());
        hbc_xform_preproc3(colour.obj(), in.data(), nullptr,
                           static_cast<std::uint32_t>(pixels.size()), whole.data());
        // 900 / 257 gives three full pieces and a last piece of 129. The count is capped so the
        // last call does not read past the row.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{257}}) {
            std::vector<std::uint8_t> split(in.size(), 0xAB);
            for (std::size_t start = 0; start < pixels.size(); start += piece) {
                const std::size_t count = std::min(piece, pixels.size() - start);
                // Layout 0 at 8 bits uses 3 bytes per pixel, so pixel start begins at byte 3 ×
                // start in both rows.
                hbc_xform_preproc3(colour.obj(), in.data() + 3 * start, nullptr,
                                   static_cast<std::uint32_t>(count), split.data() + 3 * start);
            }
            EXPECT_EQ(split, whole) << "pieces of " << piece;
        }
    }
    Colour colour(param_sets[0]);
    std::vector<std::uint8_t> untouched(3, 0xAB);
    // A count of 0 still returns 1 and writes nothing: all three bytes keep 0xAB.
    EXPECT_EQ(hbc_xform_preproc3(colour.obj(), in.data(), nullptr, 0, untouched.data()), 1);
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(3, 0xAB));
    // The object is ended only after its last transform.
    hbc_end_preproc3(colour.obj());
}

} // namespace
