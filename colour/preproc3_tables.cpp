/*
 * Computes the stage tables and the saturation matrix. Each table maps n levels to values in 0..m.
 * Most curves are filled in closed form from the adjustment value; the mid-tone curve is traced
 * numerically and then widened by interpolation. Values are truncated toward zero unless 0.5 is
 * added first to round them.
 */
#include "colour/preproc3_tables.h"

#include "colour/tone_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace preproc3_tables {
namespace {

// The exponent of brightness and contrast: above 1 for positive values.
double exponent_of(int value) {
    const double e = 1 + 0.02 * std::abs(value);
    // Value 30 gives 1.6 and value -30 gives 1 / 1.6 = 0.625.
    return value > 0 ? e : 1 / e;
}

int trunc_to_int(double value) {
    return static_cast<int>(value);
}

std::uint16_t level(double value) {
    return static_cast<std::uint16_t>(trunc_to_int(value));
}

double encoded_white(int kelvin, int channel) {
    const tone_math::Chromaticity white = tone_math::daylight_chromaticity(kelvin);
    const tone_math::Xyz xyz{white.x / white.y, 1, (1 - white.x - white.y) / white.y};
    const tone_math::Rgb rgb = tone_math::xyz_to_srgb(xyz, tone_math::SrgbVariant::standard);
    const double channels[3] = {rgb.r, rgb.g, rgb.b};
    return channels[channel];
}

} // namespace

Preproc3Saturation saturation_matrix(int value, int input_max, int output_max) noexcept {
    // 30 gives 1.3 and -30 gives 1 / 1.3, so both directions change saturation by the same factor.
    const double s = value < 0 ? 1 / (1 - 0.01 * value) : 1 + 0.01 * value;
    // k carries the level conversion in 10 fraction bits, and each row sums to trunc(k), so grey
    // keeps its level. Example, 255 to 255 at value 30: k = 1024.5, off = trunc(-0.3 * 0.5 *
    // 1024.5) = -153 and diagonal = 1330. Grey 200 gives (1330 * 200 - 153 * 400) >> 10 = 200.
    const double k = 1024.0 / input_max * output_max + 0.5;
    const int off = trunc_to_int((1 - s) * 0.5 * k);
    return {trunc_to_int(k) - 2 * off, off};
}

void fill_brightness(std::uint16_t* table, int n, int m, int value) noexcept {
    const double g = exponent_of(value);
    const double h = 1.0 / (n - 1);
    for (int i = 0; i < n; ++i) {
        // m * (1 - (1 - x)^g), which maps 0 to 0 and n - 1 to m. With n 256, m 255 and value 30,
        // entry 128 is 255 - trunc(0.498^1.6 * 255) = 255 - 83 = 172.
        table[i] = static_cast<std::uint16_t>(m - trunc_to_int(std::pow((n - 1 - i) * h, g) * m));
    }
}

void fill_contrast(std::uint16_t* table, int n, int m, int value) noexcept {
    const double g = exponent_of(value);
    const double h = 1.0 / (n - 1);
    // Entries up to q follow the lower half of an S curve and the rest follow its mirror, so a
    // positive value steepens the middle while both ends stay at 0 and m.
    const int q = n / 2 - 1;
    for (int i = 0; i < n; ++i) {
        if (i <= q) {
            table[i] = level(std::pow(2 * i * h, g) * 0.5 * m);
        } else {
            table[i] = level((1 - std::pow((1 - i * h) * 2, g) * 0.5) * m);
        }
    }
}

TemperatureGains temperature_gains(int value) noexcept {
    const int kelvin =
        trunc_to_int(std::abs(value) * (value < 0 ? 1500 : -1500) / 30.0 + 6500 + 0.5);
    TemperatureGains gains{};
    for (int c = 0; c < 3; ++c) {
        // Ratio of a channel of the encoded white at that temperature to the same channel at 6500
        // K.
        gains.channel[c] = encoded_white(kelvin, c) / encoded_white(6500, c);
    }
    return gains;
}

void fill_temperature(std::uint16_t* table, int n, int m, double gain) noexcept {
    const double scale = m / static_cast<double>(n - 1);
    // With n 256 and m 255, q and i0 are both 192, so the fade begins where the plain gain stops,
    // and w reaches 1 at entry 255.
    const int q = (3 * m + 3) / 4;
    const int i0 = 3 * n / 4;
    for (int i = 0; i < n; ++i) {
        const double x = i * scale;
        if (i < i0) {
            table[i] = level(x * gain);
        } else {
            // The gain fades to 1 over the top quarter, so white stays white.
            const double w = (x - q) / (m - q);
            table[i] =
                static_cast<std::uint16_t>(std::min(trunc_to_int(x * (gain - (gain - 1) * w)), m));
        }
    }
}

void fill_midtone(std::uint16_t* table, int n, int m, int value) noexcept {
    double p = 0;
    if (value != 0) {
        const double s = value * 0.00277296777;
        const double k = 1 - std::exp(-0.63) - std::exp(-6.37);
        // For a non-zero value this comes to s / k. Value 0 leaves p at 0 and the table close to
        // an identity ramp.
        p = s / (k * s) * s;
    }
    // At most 1024 points are traced; longer tables spread them out and fill the gaps below.
    const int samples = n == 256 ? 256 : 1024;
    const double h = 1.0 / (samples - 1);
    const auto position = [n, samples](int i) {
        return trunc_to_int(static_cast<double>(n - 1) * i / (samples - 1) + 0.5);
    };
    // Walk along the diagonal in small steps and take a sample each time the
    // bumped curve has moved past the next sample's threshold. Both x and the
    // threshold are accumulated, as the sample values depend on it.
    double x = 0;
    double threshold = 0;
    for (int i = 0; i < samples; x += h / 30) {
        const double t = std::clamp(x, 0.0, 1.0);
        // The exponentials make d about zero at both ends and largest mid-way, scaled by p, so a
        // positive value lifts the mid-tones.
        const double d = (1 - std::exp(-7 * t) - std::exp(-7 * (1 - t))) * p * 0.7071067812;
        // (x - d, x + d) is the diagonal point moved off the diagonal; sample i is taken once its
        // abscissa reaches i / (samples - 1).
        if (x - d >= threshold) {
            const double y = std::clamp(x + d, 0.0, 1.0);
            table[position(i)] = level(m * y + 0.5);
            threshold += h;
            ++i;
        }
    }
    // Forces exact ends, whatever the walk produced there.
    table[0] = 0;
    table[n - 1] = static_cast<std::uint16_t>(m);
    if (n == samples) {
        return;
    }
    // Linear fill between neighbouring traced positions. For n 16384, position(1) is 16, so
    // entries 1 to 15 lie on the line between entries 0 and 16.
    for (int i = 1; i < samples; ++i) {
        const int low = position(i - 1);
        const int high = position(i);
        const double e_low = table[low];
        const double e_high = table[high];
        for (int j = low + 1; j < high; ++j) {
            table[j] = level((e_high - e_low) / (high - low) * (j - low) + e_low + 0.5);
        }
    }
}

void fill_user_curve(std::uint16_t* table, int n, int m, const std::uint16_t* curve) noexcept {
    const int top = n - 1;
    for (int i = 0; i <= top; ++i) {
        if (curve != nullptr) {
            // Curves have 4096 levels. Entry i reads the nearest curve level and scales 0..65535
            // to 0..m, both rounded; for n 256, entry 128 reads curve level 2056.
            const int j = trunc_to_int(i * 4095 / static_cast<double>(top) + 0.5);
            table[i] = level(curve[j] * static_cast<double>(m) / 65535.0 + 0.5);
        } else {
            // A null curve gives the rounded identity ramp from 0 to m.
            table[i] = level(i * static_cast<double>(m) / top + 0.5);
        }
    }
}

} // namespace preproc3_tables
