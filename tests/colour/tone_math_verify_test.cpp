/*
 * Checks tone_math against Little CMS and the sRGB definition. Daylight chromaticity is compared
 * with cmsWhitePointFromTemp from 5000 to 8000 K in 50 K steps. Lab balance is compared with
 * cmsLab2XYZ at a fixed lightness of 53.2 against white (0.9504, 1, 1.0889). The 1e-12 tolerances
 * require the same arithmetic, not just a close approximation.
 */
#include "colour/tone_math.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

namespace {

TEST(ToneMathVerify, DaylightMatchesLittleCms) {
    for (int kelvin = 5000; kelvin <= 8000; kelvin += 50) {
        cmsCIExyY reference{};
        ASSERT_TRUE(cmsWhitePointFromTemp(&reference, kelvin));
        const tone_math::Chromaticity white = tone_math::daylight_chromaticity(kelvin);
        EXPECT_NEAR(white.x, reference.x, 1e-12) << kelvin;
        EXPECT_NEAR(white.y, reference.y, 1e-12) << kelvin;
    }
}

TEST(ToneMathVerify, BalanceLabToXyzMatchesLittleCms) {
    const cmsCIEXYZ white{0.9504, 1.0, 1.0889};
    for (double a = -3.3; a <= 3.3; a += 0.3) {
        for (double b = -5.5; b <= 5.5; b += 0.5) {
            // balance_lab_to_xyz takes only a and b, so the reference uses L = 53.2 for every
            // point.
            const cmsCIELab lab{53.2, a, b};
            cmsCIEXYZ reference{};
            cmsLab2XYZ(&white, &reference, &lab);
            const tone_math::Xyz xyz = tone_math::balance_lab_to_xyz(a, b);
            EXPECT_NEAR(xyz.x, reference.X, 1e-12) << a << ", " << b;
            EXPECT_NEAR(xyz.y, reference.Y, 1e-12) << a << ", " << b;
            EXPECT_NEAR(xyz.z, reference.Z, 1e-12) << a << ", " << b;
        }
    }
}

// The standard sRGB encoding, written out from its definition.
double srgb_encoded(double linear) {
    // Below 0.0031308 the encoding is linear; above it, it follows the 1/2.4 power curve.
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

TEST(ToneMathVerify, SrgbVariants) {
    // D65 white maps to (1, 1, 1) within the rounding of either matrix.
    const tone_math::Xyz d65{0.9505, 1.0, 1.089};
    for (const auto variant : {tone_math::SrgbVariant::standard, tone_math::SrgbVariant::rounded}) {
        const tone_math::Rgb white = tone_math::xyz_to_srgb(d65, variant);
        EXPECT_NEAR(white.r, 1.0, 2e-3);
        EXPECT_NEAR(white.g, 1.0, 2e-3);
        EXPECT_NEAR(white.b, 1.0, 2e-3);
    }
    // Pure Y isolates the matrix's middle column.
    const tone_math::Rgb standard =
        tone_math::xyz_to_srgb({0, 0.2, 0}, tone_math::SrgbVariant::standard);
    // With X and Z at zero, green is the encoding of its Y coefficient times 0.2, so 1.8758 and
    // 1.876 tell the two matrices apart.
    EXPECT_DOUBLE_EQ(standard.g, srgb_encoded(1.8758 * 0.2));
    const tone_math::Rgb rounded =
        tone_math::xyz_to_srgb({0, 0.2, 0}, tone_math::SrgbVariant::rounded);
    EXPECT_DOUBLE_EQ(rounded.g, srgb_encoded(1.876 * 0.2));
    // The two variants switch to the linear segment at different levels.
    const double between = 0.00305 / 1.057;
    EXPECT_DOUBLE_EQ(tone_math::xyz_to_srgb({0, 0, between}, tone_math::SrgbVariant::standard).b,
                     12.92 * (1.057 * between));
    EXPECT_DOUBLE_EQ(tone_math::xyz_to_srgb({0, 0, between}, tone_math::SrgbVariant::rounded).b,
                     1.055 * std::pow(1.057 * between, 1 / 2.4) - 0.055);
}

} // namespace
