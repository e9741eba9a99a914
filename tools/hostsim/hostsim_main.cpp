// hostsim: drives one plot through a language build of the plug-in the way
// the host does, and tells what the device did at each step.
//
//   hostsim [--build LETTER] [--entry N] [--resolution N] [--plugins FOLDER]
//
// LETTER picks the build (f, s, i, e, c, k, j; e by default), N the
// resolution-colour-memory entry of its description file and the resolution
// of that entry by their indexes (0 by default). FOLDER holds the builds (the
// build tree's plugins folder by default). Exits with 1 and the reason when a
// step fails or the report cannot be written to the standard output, and
// with 2 for bad arguments (an entry or resolution the description file does
// not hold among them) or when the folder or the build cannot be read or
// loaded. The build is driven in a child process, so that none of its code
// runs in the command's own: a build that crashes ends the command with 3
// and a line that names the signal and the step
// (tools/child_run/run_in_child.h).
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "tools/child_run/run_in_child.h"
#include "tools/hostsim/hostsim_command.h"
#include "tools/output_files/whole_file.h"

namespace {

// True when all the report was written to the standard output; else false
// with the errno of the write that failed.
bool report_written(int& error) {
    errno = 0;
    if (std::fflush(stdout) != 0) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    // A write that failed before, whose errno is gone.
    error = EIO;
    return std::ferror(stdout) == 0;
}

// The report is the command's whole output: one that cannot be written
// fails the command.
int drive_and_report(int argc, char** argv) {
    const int status = hostsim::run_hostsim_command(argc, argv, RSTDV_PLUGIN_DIR);
    int error = 0;
    if (!report_written(error)) {
        std::fprintf(stderr, "hostsim: cannot write the report to the standard output: %s\n",
                     output_files::write_failure_reason(error).c_str());
        return status != 0 ? status : 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A report that grows past the limit of file size fails its write
    // (EFBIG) instead of ending the command.
    std::signal(SIGXFSZ, SIG_IGN);
    return child_run::run_in_child("hostsim", 1, [&] { return drive_and_report(argc, argv); });
}
