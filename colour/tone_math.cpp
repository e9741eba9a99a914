/*
 * Provides spline and colour arithmetic for the tone tables. natural_spline solves for the knot
 * curvatures once, and natural_spline_at evaluates any t from that result. balance_lab_to_xyz
 * feeds xyz_to_srgb to turn a balance target into sRGB, and daylight_chromaticity gives a white
 * point from a temperature.
 */
#include "colour/tone_math.h"

#include <cmath>

namespace tone_math {

// The x values must strictly ascend, because a repeated x divides by zero. With count 2 neither
// loop runs and s stays zero, so the spline is a straight line.
NaturalSpline natural_spline(const double* x, const double* y, int count) noexcept {
    NaturalSpline spline{};
    spline.count = count;
    for (int i = 0; i < count; ++i) {
        spline.x[i] = x[i];
        spline.y[i] = y[i];
    }
    // Tridiagonal system for the interior knots, with S = y'' / 6:
    // h[i-1] S[i-1] + 2 (h[i-1] + h[i]) S[i] + h[i] S[i+1] = slope[i] - slope[i-1].
    // Solved by forward elimination and back substitution.
    double diagonal[NaturalSpline::max_knots] = {};
    double right[NaturalSpline::max_knots] = {};
    // Each row is reduced by the previous one as soon as it is built. Row i-1's super-diagonal
    // equals row i's sub-diagonal h_before, hence factor times h_before.
    for (int i = 1; i + 1 < count; ++i) {
        const double h_before = x[i] - x[i - 1];
        const double h_after = x[i + 1] - x[i];
        diagonal[i] = 2 * (h_before + h_after);
        right[i] = (y[i + 1] - y[i]) / h_after - (y[i] - y[i - 1]) / h_before;
        if (i > 1) {
            const double factor = h_before / diagonal[i - 1];
            diagonal[i] -= factor * h_before;
            right[i] -= factor * right[i - 1];
        }
    }
    // Back substitution starts from s[count-1], which stays zero from value-initialisation; that
    // is the natural end condition.
    for (int i = count - 2; i >= 1; --i) {
        const double h_after = x[i + 1] - x[i];
        spline.s[i] = (right[i] - h_after * spline.s[i + 1]) / diagonal[i];
    }
    return spline;
}

double natural_spline_at(const NaturalSpline& spline, double t) noexcept {
    // Interval i with x[i] < t <= x[i+1]; the first one for t <= x[0], the
    // last one beyond the last knot.
    int low = 0;
    int high = spline.count - 1;
    // Example: knots 0, 0.5, 1 and t = 0.5. middle is 1 and t <= 0.5, so high becomes 1 and i is
    // 0; a t on a knot uses the interval to its left.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (t <= spline.x[middle]) {
            high = middle;
        } else {
            low = middle;
        }
    }
    const int i = low;
    const double h = spline.x[i + 1] - spline.x[i];
    const double d = t - spline.x[i];
    const double slope = (spline.y[i + 1] - spline.y[i]) / h;
    const double s0 = spline.s[i];
    const double s1 = spline.s[i + 1];
    // This is the cubic in d with S = y''/6. At d = h it reduces to y[i+1], and both ends' second
    // derivatives are 6 s0 and 6 s1.
    return spline.y[i] + d * (slope - h * (2 * s0 + s1)) + 3 * s0 * d * d +
           (s1 - s0) * d * d * d / h;
}

Xyz balance_lab_to_xyz(double a_star, double b_star) noexcept {
    constexpr double white_x = 0.9504;
    constexpr double white_z = 1.0889;
    // (53.2 + 16) / 116, and the same less 16 / 116 for the linear segment.
    constexpr double fy = 0.596551724137931;
    constexpr double fy_linear = 0.45862068965517244;
    const double fx = a_star / 500 + fy;
    const double fz = fy - b_star / 200;
    Xyz xyz{};
    // The white Y is 1, so Y is fy cubed, about 0.2123; a* = b* = 0 gives (0.9504, 1, 1.0889)
    // times 0.2123.
    xyz.y = fy * fy * fy;
    // The threshold is where fx falls to 6/29. Below it the inverse uses the linear segment fx -
    // 16/116 over 7.787.
    xyz.x = a_star > -194.82696 ? white_x * (fx * fx * fx)
                                : white_x * (a_star / 500 + fy_linear) / 7.787;
    // b* is subtracted, so a larger b* lowers fz, and 77.92977 is where fz reaches 6/29.
    xyz.z =
        b_star < 77.92977 ? white_z * (fz * fz * fz) : white_z * (fy_linear - b_star / 200) / 7.787;
    return xyz;
}

namespace {

struct SrgbConstants {
    double matrix[3][3];
    double linear_limit;
};

constexpr SrgbConstants rounded_srgb{
    {{3.241, -1.5374, -0.4986}, {-0.9692, 1.876, 0.0416}, {0.0556, -0.204, 1.057}}, 0.00304};

constexpr SrgbConstants standard_srgb{
    {{3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.204, 1.057}}, 0.0031308};

double encode(double linear, double linear_limit) noexcept {
    // The linear segment maps 0.001 to 0.01292. A negative value also takes this branch and stays
    // negative.
    if (linear <= linear_limit) {
        return 12.92 * linear;
    }
    return 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

} // namespace

Rgb xyz_to_srgb(const Xyz& xyz, SrgbVariant variant) noexcept {
    const SrgbConstants& c = variant == SrgbVariant::rounded ? rounded_srgb : standard_srgb;
    double linear[3];
    for (int row = 0; row < 3; ++row) {
        linear[row] =
            c.matrix[row][0] * xyz.x + c.matrix[row][1] * xyz.y + c.matrix[row][2] * xyz.z;
    }
    return {encode(linear[0], c.linear_limit), encode(linear[1], c.linear_limit),
            encode(linear[2], c.linear_limit)};
}

// Two polynomials in 1/T meet at 7000 K, and y follows from x. For 6500 K this gives about
// (0.3128, 0.3292).
Chromaticity daylight_chromaticity(double kelvin) noexcept {
    const double t = kelvin;
    double x;
    if (t <= 7000) {
        x = -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063;
    } else {
        x = -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.23704;
    }
    const double y = 2.87 * x - 3 * x * x - 0.275;
    return {x, y};
}

} // namespace tone_math
