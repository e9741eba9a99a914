#pragma once

// The exit statuses of the plot command, and how its run fails: a failure
// carries its status and its one line (without the command's name).
#include <string>

namespace plot {

inline constexpr int exit_plotted = 0;
inline constexpr int exit_plot_failed = 1;

struct Failure {
    int status;
    std::string reason;
};

} // namespace plot
