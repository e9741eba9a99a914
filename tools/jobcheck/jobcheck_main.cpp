#include "tools/command_line/closed_standard_descriptors.h"
#include "tools/command_line/memory_shortage_end.h"
#include "tools/jobcheck/decoder/jobcheck_command.h"
#include "tools/jobcheck/decoder/report_output.h"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <new>

namespace {

// Made before the static objects of the libraries the command links.
__attribute__((init_priority(101)))
const command_line::MemoryShortageEnd shortage_end("jobcheck", jobcheck::exit_failure, nullptr);

int run(int argc, char** argv, std::ostream& out) {
    try {
        return jobcheck::run_jobcheck(std::vector<std::string>(argv + 1, argv + argc), out,
                                      std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "jobcheck: not enough memory for this job file\n";
        return jobcheck::exit_failure;
    }
}

} // namespace

// The report goes to the standard output; one that cannot be written whole
// fails the command, as any other file it cannot write does. A standard
// descriptor the command was started without stays one that cannot be
// written, whatever the command opens.
int main(int argc, char** argv) {
    command_line::hold_closed_standard_descriptors();
    // A file that grows past the limit of file size fails its write (EFBIG),
    // which names the file, instead of ending the command.
    std::signal(SIGXFSZ, SIG_IGN);
    static jobcheck::ReportOutput report(STDOUT_FILENO);
    std::ostream out(&report);
    // A problem shows after the part of the report written before it.
    std::cerr.tie(&out);
    const int status = run(argc, argv, out);
    std::cerr.tie(nullptr);
    if (!report.close()) {
        std::cerr << "jobcheck: " << jobcheck::report_not_written(report.error()) << '\n';
        return jobcheck::exit_failure;
    }
    return status;
}
