// plot: plots a drawing through a language build of the driver the way the
// CAD host does and writes the printer job and a picture of it (see
// plot_options.cpp for the usage). The plot runs in a child process, so that
// no code of the build runs in the command's own: a build that crashes ends
// the command with exit status 3 and a line that names the signal and the
// step, with its scratch folder and partial files removed
// (tools/child_run/run_in_child.h).
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/child_run/run_in_child.h"
#include "tools/command_line/memory_shortage_end.h"
#include "tools/jobcheck/decoder/report_output.h"
#include "tools/output_files/whole_file.h"
#include "tools/plot/crashed_run_leftovers.h"
#include "tools/plot/plot_run.h"

namespace {

// Made before the static objects of the libraries the command links, some of
// which allocate; the plot's run names the step it is in.
__attribute__((init_priority(101)))
const command_line::MemoryShortageEnd shortage_end("plot", plot::exit_plot_failed, nullptr);

// Progress and results go to the standard output; what cannot be written
// there fails the plot, as a file it cannot write does.
int plot_on_the_console(const std::vector<std::string>& arguments) {
    static jobcheck::ReportOutput console(STDOUT_FILENO);
    std::ostream out(&console);
    // A failure shows after the progress told before it.
    std::cerr.tie(&out);
    const int status =
        plot::run_plot_command(arguments, out, std::cerr, isatty(STDOUT_FILENO) != 0);
    std::cerr.tie(nullptr);
    if (!console.close()) {
        std::cerr << "plot: cannot write to the standard output: "
                  << output_files::write_failure_reason(console.error()) << '\n';
        return status != plot::exit_plotted ? status : plot::exit_plot_failed;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A file that grows past the limit of file size fails its write (EFBIG),
    // which names the file, instead of ending the plot.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return child_run::run_in_child(
        "plot", plot::exit_plot_failed, [&] { return plot_on_the_console(arguments); },
        plot::remove_crashed_run_leftovers);
}
