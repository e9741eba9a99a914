// plot: plots a drawing through a language build of the driver the way the
// CAD host does and writes the printer job and a picture of it (see
// plot_options.cpp for the usage).
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/plot/plot_run.h"

int main(int argc, char** argv) {
    return plot::run_plot_command(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                  std::cerr, isatty(STDOUT_FILENO) != 0);
}
