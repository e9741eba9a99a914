/*
 * Checks that whole_dots_per_inch returns the truncated x resolution exactly where it fits a
 * 32-bit signed integer, across ordinary values, both int32 limits, float extremes, infinities and
 * NaN, and that the y resolution is ignored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "shared/plot_choices.h"

namespace {

// The x resolution truncated toward zero, where that is a 32-bit value.
TEST(PlotChoicesTest, WholeDotsPerInchOnlyWhereTheResolutionHasOne) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // At the edges, 2^31 is just out of range, -2^31 is exactly in range, and -2147483904, the
    // next float below -2^31, is out again.
    const struct {
        float x;
        std::optional<std::int32_t> whole;
    } cases[] = {
        {300, 300},
        {600.9f, 600},
        {-0.5f, 0},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {2147483648.0f, std::nullopt},
        {-2147483648.0f, std::numeric_limits<std::int32_t>::min()},
        {-2147483904.0f, std::nullopt},
        {std::numeric_limits<float>::max(), std::nullopt},
        {std::numeric_limits<float>::lowest(), std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
        {std::nanf(""), std::nullopt},
    };
    for (const auto& c : cases) {
        // Every case pairs its x value with y = 300, and the message prints x when a case fails.
        EXPECT_EQ(whole_dots_per_inch({c.x, 300}), c.whole) << c.x;
    }
    EXPECT_EQ(whole_dots_per_inch({300, std::nanf("")}), 300) << "the y resolution plays no part";
}

} // namespace
