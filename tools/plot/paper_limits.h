#pragma once

// The papers that make a valid job. The driver sends a paper of the user's
// own size in whole millimetres (cut down), and the job inspector, like the
// printer, takes no width or length of 0; no sheet or roll of the printers
// is wider than 5000 mm or longer than 50000 mm.
#include <optional>
#include <string>

namespace plot {

inline constexpr double shortest_paper_side_mm = 1;
inline constexpr double widest_paper_mm = 5000;
inline constexpr double longest_paper_mm = 50000;

// Nothing when a paper of width x length millimetres makes a valid job;
// else what is wrong with it, to follow the size in a sentence: "larger
// than any sheet or roll (each side from 1 mm, the width up to 5000 mm and
// the length up to 50000 mm)".
std::optional<std::string> paper_size_problem(double width_mm, double length_mm);

} // namespace plot
