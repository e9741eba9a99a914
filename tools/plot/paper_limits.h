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
// else what is wrong with it, to follow the size in a sentence: "smaller
// than any sheet or roll: each side must be at least 1 mm".
std::optional<std::string> paper_size_problem(double width_mm, double length_mm);

// Millimetres as a person writes them, never with an exponent, to a tenth
// of a millimetre from 100 mm on and with three or more significant digits
// below: "50000", "841", "215.9", "60.5", "1.02", "0.0847".
std::string millimetres_text(double millimetres);

} // namespace plot
