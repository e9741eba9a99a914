/*
 * Judges a paper's size against the limits of paper_limits.h, and writes millimetres the way
 * people read them for the refusals that name those limits.
 */
#include "tools/plot/paper_limits.h"

#include <cmath>
#include <cstdio>

namespace plot {

std::optional<std::string> paper_size_problem(double width_mm, double length_mm) {
    // Written as a negation so that a NaN side, for which every comparison is false, is refused
    // too.
    if (!(width_mm <= widest_paper_mm && length_mm <= longest_paper_mm)) {
        return "larger than any sheet or roll: the width may be at most " +
               millimetres_text(widest_paper_mm) + " mm and the length at most " +
               millimetres_text(longest_paper_mm) + " mm";
    }
    if (!(width_mm >= shortest_paper_side_mm && length_mm >= shortest_paper_side_mm)) {
        return "smaller than any sheet or roll: each side must be at least " +
               millimetres_text(shortest_paper_side_mm) + " mm";
    }
    return std::nullopt;
}

std::string millimetres_text(double millimetres) {
    const double size = std::fabs(millimetres);
    // Larger sizes get fewer decimals, so 215.9 gets 1 decimal and 0.0847 gets 4.
    const int decimals = size >= 100 ? 1 : size >= 1 ? 2 : size >= 0.1 ? 3 : 4;
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, millimetres);
    std::string written = text;
    if (written.find('.') != std::string::npos) {
        // Trailing zeros and a bare point are dropped, so 841 prints as 841.0 and then becomes
        // 841.
        written.erase(written.find_last_not_of('0') + 1);
        if (written.back() == '.') {
            written.pop_back();
        }
    }
    // A tiny negative value rounds to -0, which is written as 0.
    return written == "-0" ? "0" : written;
}

} // namespace plot
