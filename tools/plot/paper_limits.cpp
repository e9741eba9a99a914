#include "tools/plot/paper_limits.h"

#include <cstdio>

namespace plot {

std::optional<std::string> paper_size_problem(double width_mm, double length_mm) {
    const char* problem = nullptr;
    if (!(width_mm <= widest_paper_mm && length_mm <= longest_paper_mm)) {
        problem = "larger";
    } else if (!(width_mm >= shortest_paper_side_mm && length_mm >= shortest_paper_side_mm)) {
        problem = "smaller";
    } else {
        return std::nullopt;
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s than any sheet or roll (each side from %g mm, the width up to %g mm and the "
                  "length up to %g mm)",
                  problem, shortest_paper_side_mm, widest_paper_mm, longest_paper_mm);
    return text;
}

} // namespace plot
