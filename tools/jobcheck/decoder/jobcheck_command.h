#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace jobcheck {

// Exit statuses of the jobcheck command.
inline constexpr int exit_valid = 0;     // the job keeps every rule
inline constexpr int exit_violation = 1; // the job breaks a rule
inline constexpr int exit_failure = 2;   // bad arguments, or a file could not be read or written

// Runs the command line "jobcheck [--stream-out FILE] [--png FILE] JOBFILE"
// (arguments without the program name): writes the dump of the job to out,
// the unwrapped command stream to the --stream-out file (when the packets
// keep every rule), the picture of the page to the --png file (when the whole
// job does), and every problem to err. Returns the exit status.
int run_jobcheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace jobcheck
