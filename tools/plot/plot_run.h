#pragma once

// The plot command's run: the driver installed with the sample media
// databases of the model and the TK2200 in a printer-driver folder under the
// output folder, one page plotted through a language build as the CAD host
// plots it (the sample drawing, or a user's picture), the job the printer
// would get written, the job inspector run on it and a picture of what
// would print.
//
// The output folder then holds:
//   printer-driver/3/LXDB2x00.CIP  the sample media databases
//   temp/                           the user's temporary folder of the driver
//   job.prn                         the job of one copy, as the printer gets it
//   jobcheck.txt                    the job inspector's report on it
//   page.png                        the page as it would print, one pixel a dot
//   .plot.lock                      the lock a plot into the folder holds
//
// Every argument is checked before the output folder is touched: the
// paper, the medium and the Custom Properties dialog with the driver
// installed in a scratch folder of its own.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/plot/plot_failure.h"
#include "tools/plot/plot_options.h"

namespace plot {

// Runs the command line (without the program name): progress and the
// result go to out, failures to err; the driver's status window is shown on
// out when out is a terminal. Returns the exit status.
int run_plot_command(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err, bool terminal = false);

// The same with the language builds taken from the plug-in folder.
int run_plot_command(const std::vector<std::string>& arguments,
                     const std::filesystem::path& plugins, std::ostream& out, std::ostream& err,
                     bool terminal = false);

} // namespace plot
