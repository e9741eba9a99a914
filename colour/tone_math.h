#pragma once

// Curve and colour helpers shared by the tone preprocessing engines. All of
// them work in double precision; table entries derived from them depend on the
// exact evaluation order written here.
namespace tone_math {

// A natural cubic spline through at most five knots with ascending x.
struct NaturalSpline {
    static constexpr int max_knots = 5;
    int count;
    double x[max_knots];
    double y[max_knots];
    // Second derivatives at the knots divided by 6 (zero at both ends).
    double s[max_knots];
};

// Fits the spline through count (2..5) knots: the second derivative is zero at
// the first and the last knot.
NaturalSpline natural_spline(const double* x, const double* y, int count) noexcept;

// Evaluates the spline at t; outside the knots the first or last interval's
// cubic continues.
double natural_spline_at(const NaturalSpline& spline, double t) noexcept;

struct Xyz {
    double x;
    double y;
    double z;
};

// CIE L*a*b* to XYZ with the white point (0.9504, 1, 1.0889), for the grey
// engine's balance target lightness L* = 53.2.
Xyz balance_lab_to_xyz(double a_star, double b_star) noexcept;

struct Rgb {
    double r;
    double g;
    double b;
};

// The two XYZ-to-sRGB conversions in use: the grey engine keeps an older
// rounded matrix with the linear segment up to 0.00304; the colour engine uses
// the standard matrix and 0.0031308.
enum class SrgbVariant { rounded, standard };

// Linear XYZ to encoded sRGB (the transfer function applied, no clipping).
Rgb xyz_to_srgb(const Xyz& xyz, SrgbVariant variant) noexcept;

struct Chromaticity {
    double x;
    double y;
};

// The white point of a colour temperature (kelvin) on the CIE daylight locus.
Chromaticity daylight_chromaticity(double kelvin) noexcept;

} // namespace tone_math
