// The plot command's paper size rule at its edges: each side at least 1 mm
// (the driver sends whole millimetres, so a 0.95 mm side would be sent as
// 0 mm, which no job may hold), the width at most 5000 mm and the length at
// most 50000 mm. Only whether a problem is reported, and whether it says
// the paper is smaller or larger than any sheet or roll, is checked here:
// the rest of the message is the plot command tests'.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "tools/plot/paper_limits.h"

namespace {

// What the rule says of a paper: nothing, or a problem that begins with
// "smaller" or "larger"; a paper of no number may be told either.
enum class Paper_Verdict { fits, smaller, larger, either };

struct Paper_Edge_Case {
    const char* name;
    double width_mm;
    double length_mm;
    Paper_Verdict verdict;
};

Paper_Verdict verdict_of(const std::optional<std::string>& problem) {
    if (!problem) {
        return Paper_Verdict::fits;
    }
    return problem->starts_with("smaller")  ? Paper_Verdict::smaller
           : problem->starts_with("larger") ? Paper_Verdict::larger
                                            : Paper_Verdict::either;
}

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// A side the other side's case keeps well inside its limits.
constexpr double usual_width_mm = 297;
constexpr double usual_length_mm = 420;

const Paper_Edge_Case paper_edge_cases[] = {
    // The shortest side, each way.
    {"width 1 mm", 1, usual_length_mm, Paper_Verdict::fits},
    {"width 0.999 mm", 0.999, usual_length_mm, Paper_Verdict::smaller},
    {"width 0.95 mm", 0.95, usual_length_mm, Paper_Verdict::smaller},
    {"width 0 mm", 0, usual_length_mm, Paper_Verdict::smaller},
    {"width -1 mm", -1, usual_length_mm, Paper_Verdict::smaller},
    {"length 1 mm", usual_width_mm, 1, Paper_Verdict::fits},
    {"length 0.999 mm", usual_width_mm, 0.999, Paper_Verdict::smaller},
    {"length 0.95 mm", usual_width_mm, 0.95, Paper_Verdict::smaller},
    {"length 0 mm", usual_width_mm, 0, Paper_Verdict::smaller},
    {"1 x 1 mm", 1, 1, Paper_Verdict::fits},
    {"0.999 x 0.999 mm", 0.999, 0.999, Paper_Verdict::smaller},
    // The widest paper.
    {"width 5000 mm", 5000, usual_length_mm, Paper_Verdict::fits},
    {"width 5000.001 mm", 5000.001, usual_length_mm, Paper_Verdict::larger},
    {"width 50000 mm (the length's limit)", 50000, usual_length_mm, Paper_Verdict::larger},
    {"width infinite", infinite, usual_length_mm, Paper_Verdict::larger},
    // The longest paper; a length past the width's limit is fine.
    {"length 5000.001 mm", usual_width_mm, 5000.001, Paper_Verdict::fits},
    {"length 50000 mm", usual_width_mm, 50000, Paper_Verdict::fits},
    {"length 50000.001 mm", usual_width_mm, 50000.001, Paper_Verdict::larger},
    {"length infinite", usual_width_mm, infinite, Paper_Verdict::larger},
    {"5000 x 50000 mm", 5000, 50000, Paper_Verdict::fits},
    {"1 x 50000 mm", 1, 50000, Paper_Verdict::fits},
    {"5000 x 1 mm", 5000, 1, Paper_Verdict::fits},
    // No number is no paper.
    {"width NaN", not_a_number, usual_length_mm, Paper_Verdict::either},
    {"length NaN", usual_width_mm, not_a_number, Paper_Verdict::either},
    {"NaN x NaN", not_a_number, not_a_number, Paper_Verdict::either},
};

TEST(PaperSizeProblem, HoldsTheLimitsAtTheirEdges) {
    for (const Paper_Edge_Case& c : paper_edge_cases) {
        const std::optional<std::string> problem =
            plot::paper_size_problem(c.width_mm, c.length_mm);
        const Paper_Verdict verdict = verdict_of(problem);
        if (c.verdict == Paper_Verdict::either) {
            EXPECT_TRUE(verdict == Paper_Verdict::smaller || verdict == Paper_Verdict::larger)
                << c.name << ": " << problem.value_or("no problem");
        } else {
            EXPECT_EQ(verdict, c.verdict) << c.name << ": " << problem.value_or("no problem");
        }
    }
}

// Sizes are written as a person writes them: never with an exponent, to a
// tenth of a millimetre from 100 mm on, with three or more significant
// digits below.
TEST(MillimetresText, WritesSizesWithoutExponents) {
    const struct {
        double millimetres;
        std::string text;
    } cases[] = {
        {12345, "12345"}, {50000, "50000"}, {84666.67, "84666.7"}, {5080, "5080"},
        {215.9, "215.9"}, {297, "297"},     {100, "100"},          {60.5, "60.5"},
        {1.016, "1.02"},  {1, "1"},         {0.4657, "0.466"},     {0.08467, "0.0847"},
        {-1, "-1"},       {0, "0"},         {1e9, "1000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plot::millimetres_text(c.millimetres), c.text) << c.millimetres;
    }
}

} // namespace
