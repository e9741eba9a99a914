/*
 * Checks the page arithmetic with fixed numbers. Area and paper sizes become millimetre margins
 * and then clamped tenths, and paper sizes are truncated to whole millimetres. It also covers
 * minimum margins by model and paper source, the short-edge flag, and the copy count when output
 * goes to a named file. Each test calls the free functions directly, with no device or fixture.
 */
#include "device/page_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(PageGeometryTest, MarginsAreTheAreaEdgesPushedOutwardThenRoundedToTenths) {
    // Each expected margin differs by 0.795 mm from the plain gap between area and paper: right
    // 594 − 590 = 4 gives 4.795, bottom 841 − 836 = 5 gives 4.205, left 0 gives −0.795 and top 5
    // gives 5.795.
    const Printable_Area_Mm area{0.0f, 590.0f, 5.0f, 836.0f};
    const Paper_Size_Mm paper{594.0f, 841.0f};
    const Margins_Mm margins = page_margins(area, paper);
    EXPECT_FLOAT_EQ(margins.left, -0.795f);
    EXPECT_FLOAT_EQ(margins.right, 4.795f);
    EXPECT_FLOAT_EQ(margins.top, 5.795f);
    EXPECT_FLOAT_EQ(margins.bottom, 4.205f);

    // Tenths add 0.5 and truncate toward zero: right 47.95 + 0.5 = 48.45 gives 48, bottom 42.05 +
    // 0.5 = 42.55 gives 42.
    const Margins_Tenths tenths = margins_in_tenths(margins);
    EXPECT_EQ(tenths.left, -7) << "-7.95 + 0.5 truncated toward zero";
    EXPECT_EQ(tenths.right, 48);
    EXPECT_EQ(tenths.top, 58);
    EXPECT_EQ(tenths.bottom, 42);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values past the 16-bit range clamp to 32767 and −32768 (5000 mm is 50000 tenths), and NaN
    // becomes 0.
    const Margins_Tenths extreme = margins_in_tenths({5000.0f, -5000.0f, nan, 0.0f});
    EXPECT_EQ(extreme.left, 32767);
    EXPECT_EQ(extreme.right, -32768);
    EXPECT_EQ(extreme.top, 0);
    EXPECT_EQ(extreme.bottom, 0);
}

TEST(PageGeometryTest, PaperSizeIsTruncatedToWholeMillimetres) {
    // Truncation, not rounding: 594.99 gives 594; a negative fraction and NaN both give 0, and
    // ±1e12 saturate at the 32-bit limits.
    const Whole_Paper_Size_Mm a1 = whole_paper_size({594.99f, 841.5f});
    EXPECT_EQ(a1.width, 594);
    EXPECT_EQ(a1.length, 841);
    const Whole_Paper_Size_Mm odd =
        whole_paper_size({-0.9f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(odd.width, 0);
    EXPECT_EQ(odd.length, 0);
    const Whole_Paper_Size_Mm huge = whole_paper_size({1e12f, -1e12f});
    EXPECT_EQ(huge.width, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(huge.length, std::numeric_limits<std::int32_t>::min());
}

// An empty minimums means the margins must come back exactly as given.
struct MinimumCase {
    std::int32_t model;
    std::int32_t source;
    std::optional<Margins_Tenths> minimums; // bottom, left, top, right
};

TEST(PageGeometryTest, MinimumMarginsByModelAndPaperSource) {
    // Every side has a minimum of 30 tenths. Bottom rises to 230 for source 2 on models 0 and 1,
    // and for source 1 on model 2. Unknown models, source 4, and model 2's sources 2 and 3 leave
    // every margin untouched.
    const Margins_Tenths all_30{30, 30, 30, 30};
    const Margins_Tenths bottom_230{230, 30, 30, 30};
    // Model 2 from source 0: every right margin below 350 is raised to 350.
    const Margins_Tenths right_350{30, 30, 30, 350};
    const MinimumCase cases[] = {
        {0, 0, all_30},       {0, 1, all_30},        {0, 2, bottom_230},   {0, 3, all_30},
        {0, 4, std::nullopt}, {1, 0, all_30},        {1, 2, bottom_230},   {1, 3, all_30},
        {2, 0, right_350},    {2, 1, bottom_230},    {2, 2, std::nullopt}, {2, 3, std::nullopt},
        {3, 0, std::nullopt}, {-1, 1, std::nullopt},
    };
    for (const MinimumCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " source " + std::to_string(c.source));
        // The input sits below every minimum (−7, 29, 0, 29), so each raised field shows its
        // minimum; margins of 400 and more come back unchanged in every case.
        const Margins_Tenths below = raise_to_minimum_margins({-7, 29, 0, 29}, c.model, c.source);
        const Margins_Tenths expected = c.minimums.value_or(Margins_Tenths{-7, 29, 0, 29});
        EXPECT_EQ(below.bottom, expected.bottom);
        EXPECT_EQ(below.left, expected.left);
        EXPECT_EQ(below.top, expected.top);
        EXPECT_EQ(below.right, expected.right);

        const Margins_Tenths above =
            raise_to_minimum_margins({400, 401, 402, 403}, c.model, c.source);
        EXPECT_EQ(above.bottom, 400);
        EXPECT_EQ(above.left, 401);
        EXPECT_EQ(above.top, 402);
        EXPECT_EQ(above.right, 403);
    }
    // At the boundary 349 is raised to 350, and a right margin that only meets the general 30 is
    // raised too.
    EXPECT_EQ(raise_to_minimum_margins({30, 30, 30, 349}, 2, 0).right, 350);
    EXPECT_EQ(raise_to_minimum_margins({30, 30, 30, 30}, 2, 0).right, 350);
}

TEST(PageGeometryTest, PrintWiderThanHighIsSentLongEdgeFirst) {
    // Equal sides count as short-edge first: the flag is 1 whenever the first argument is not
    // greater than the second.
    EXPECT_EQ(short_edge_flag(1000, 1000), 1);
    EXPECT_EQ(short_edge_flag(999, 1000), 1);
    EXPECT_EQ(short_edge_flag(1001, 1000), 0);
}

TEST(PageGeometryTest, PlotIntoANamedFileIsWrittenOnce) {
    // A 256-character name after the folder keeps the requested count, like an empty name.
    const std::u16string long_name(256, u'n');
    const struct {
        std::int32_t copies;
        std::u16string output_name;
        std::int32_t expected;
    } cases[] = {
        {3, u"", 3},
        {3, u"C:\\plots\\", 3},
        {3, u"C:\\plots\\page.plt", 1},
        {3, u"page", 1},
        {3, u"/home/user/plots/.plt", 1},
        {2, u"C:\\plots\\" + long_name, 2},
        {1, u"C:\\plots\\page.plt", 1},
        {0, u"C:\\plots\\page.plt", 0},
    };
    for (const auto& c : cases) {
        // A name with a file part gives one copy (zero stays zero); an empty name or one ending in
        // a separator keeps the requested count.
        EXPECT_EQ(copies_for_output(c.copies, c.output_name), c.expected)
            << std::string(c.output_name.begin(), c.output_name.end());
    }
}

} // namespace
