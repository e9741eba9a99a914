/*
 * Fills the grey engine's tables by sampling a curve on [0, 1] onto n entries valued 0..n-1. Gamma
 * and contrast use a power with exponent 1 + 0.02 |value|. Highlight and shadow bend a natural
 * spline through five points by moving one knot. The user curve interpolates 4096 levels linearly.
 * Each balance table is a spline through 0, a mid-grey level and 1.
 */
#include "colour/preproc_grey_tables.h"

#include "colour/tone_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace preproc_grey_tables {
namespace {

// Entry i samples the curve at i / (n - 1) and rounds half up. With n = 1024 and the straight
// line, i = 512 gives 512.
template <typename Curve> void fill(std::uint16_t* table, int n, Curve curve) {
    const double top = n - 1;
    for (int i = 0; i < n; ++i) {
        const double t = i / top;
        const double entry = std::trunc(top * curve(t) + 0.5);
        // The curves stay within [0, 1]; the clamp keeps every entry a valid
        // index of the next table even so.
        table[i] = static_cast<std::uint16_t>(std::clamp(entry, 0.0, top));
    }
}

double strength(int value) {
    return 1 + 0.02 * std::abs(value);
}

tone_math::NaturalSpline spline_through(const double (&x)[5], const double (&y)[5]) {
    return tone_math::natural_spline(x, y, 5);
}

} // namespace

void fill_gamma(std::uint16_t* table, int n, int value) noexcept {
    // Value 30 gives exponent 1 / 1.6, which lifts the mid-tones; value -30 gives 1.6, which
    // darkens them.
    const double e = strength(value);
    const double exponent = value < 0 ? e : 1 / e;
    fill(table, n, [exponent](double t) { return std::pow(t, exponent); });
}

void fill_contrast(std::uint16_t* table, int n, int value) noexcept {
    const double e = strength(value);
    // Both halves meet at (0.5, 0.5). Value 30 gives exponent 1.6, so t = 0.25 maps to 0.5^1.6 *
    // 0.5, about 0.165, which steepens the middle.
    const double exponent = value > 0 ? e : 1 / e;
    fill(table, n, [exponent](double t) {
        if (t <= 0.5) {
            return std::pow(2 * t, exponent) * 0.5;
        }
        return (1 - std::pow(2 * (1 - t), exponent)) * 0.5 + 0.5;
    });
}

void fill_highlight(std::uint16_t* table, int n, int value) noexcept {
    const double x[5] = {0, 0.5, 0.75, 0.875, 1};
    // The 0.875 knot moves by up to 0.0625 at value ±30. Only t above 0.75 uses the spline.
    const double y[5] = {0, 0.5, 0.75, 0.875 + value / 30.0 * 0.0625, 1};
    const tone_math::NaturalSpline spline = spline_through(x, y);
    fill(table, n,
         [&spline](double t) { return t <= 0.75 ? t : tone_math::natural_spline_at(spline, t); });
}

void fill_shadow(std::uint16_t* table, int n, int value) noexcept {
    const double x[5] = {0, 0.125, 0.25, 0.5, 1};
    // Only t below 0.25 uses the spline, whose 0.125 knot moves by up to 0.0625 at value ±30.
    const double y[5] = {0, 0.125 + value / 30.0 * 0.0625, 0.25, 0.5, 1};
    const tone_math::NaturalSpline spline = spline_through(x, y);
    fill(table, n,
         [&spline](double t) { return t < 0.25 ? tone_math::natural_spline_at(spline, t) : t; });
}

void fill_user_curve(std::uint16_t* table, int n, const std::uint16_t* curve) noexcept {
    fill(table, n, [curve](double t) {
        // p runs from 0 to 4095. At t = 1, j is 4095, and the min keeps j + 1 within the curve.
        const double p = t * 4095;
        const int j = static_cast<int>(p);
        const double low = curve[j] / 65535.0;
        const double high = curve[std::min(j + 1, 4095)] / 65535.0;
        return low + (high - low) * (p - j);
    });
}

void fill_balance(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue, int n,
                  int balance1, int balance2) noexcept {
    // The target grey: L* 53.2, moved along b* by balance 1 and along a* by
    // both values.
    const double u = 0.055 * balance1 - 1.5;
    const double b_star = u + 1.5;
    const double a_star = (balance1 < 1 ? (u + 4.9375) / 6.875 : 0.5) - 0.0625 * balance2 - 0.5;
    const tone_math::Rgb middle = tone_math::xyz_to_srgb(
        tone_math::balance_lab_to_xyz(a_star, b_star), tone_math::SrgbVariant::rounded);
    const double middles[3] = {middle.r, middle.g, middle.b};
    std::uint16_t* tables[3] = {red, green, blue};
    for (int channel = 0; channel < 3; ++channel) {
        // Each channel's spline passes through its own mid value at t = 0.5 and leaves 0 and 1
        // fixed.
        const double x[3] = {0, 0.5, 1};
        const double y[3] = {0, middles[channel], 1};
        const tone_math::NaturalSpline spline = tone_math::natural_spline(x, y, 3);
        fill(tables[channel], n,
             [&spline](double t) { return tone_math::natural_spline_at(spline, t); });
    }
}

} // namespace preproc_grey_tables
