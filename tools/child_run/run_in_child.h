#pragma once

// A command's run in a child process of its own, so that no code of a
// language build the run loads runs in the command's own process: whatever
// a damaged build does can end the child, never the command. The command
// loads nothing of a build and writes nothing to the standard output; it
// waits for the child and ends as the child did:
// - a child that exited gives its exit status;
// - a child that an interrupt (SIGINT, SIGTERM, SIGHUP, SIGQUIT) or a write
//   to a pipe that no one reads (SIGPIPE) ended ends the command by the same
//   signal, as it would have ended the command in one process. Each
//   interrupt the command gets is passed on to the child; one the command
//   was started with ignored stays ignored in both;
// - a child that any other signal ended crashed: the command removes what
//   the child left (after_crash, with the child's notes, child_notes.h) and
//   ends with exit_crashed and one line on the standard error stream that
//   names the signal and the step the child had taken:
//   "plot: the build crashed (SIGSEGV) during page end".
// A child that has done its run flushes its standard streams and ends
// without running anything at exit, so that no exit code of a build it
// loaded runs (its destructors and finalisers); a child also ends when the
// command ends before it. A command that cannot make a child ends with
// failure_status and a line that says why: "plot: the build cannot be run
// in a child process: the limit of processes is reached", or "plot: memory
// ran out".
#include <functional>

#include "tools/child_run/child_notes.h"

namespace child_run {

inline constexpr int exit_crashed = 3;

// Runs the command's run in a child process as above and returns the exit
// status the command ends with; the command's name starts its lines.
int run_in_child(const char* command, int failure_status, const std::function<int()>& run,
                 const std::function<void(const NotesRead&)>& after_crash = {});

} // namespace child_run
