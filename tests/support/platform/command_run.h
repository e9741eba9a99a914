#pragma once

// A command, or a piece of a test, run in a child process with its standard
// output and error in files, which are read back once it ends: the tests
// that run a command under a limit of the process or with a damaged build
// judge how it ended and what it said.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/platform/child_process.h"

namespace test_support {

struct CommandRun {
    ChildEnd end;
    // Ended by itself in time, and with which exit status (-1 otherwise).
    bool exited = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the body in a child whose standard output and error are written anew
// to the files out and err (a child that cannot open them ends with exit
// status 126); kills it when it takes longer than the limit.
CommandRun run_with_outputs(const std::string& out, const std::string& err,
                            const std::function<int()>& body, std::chrono::milliseconds limit);

// Runs the program at the first argument with the arguments in place of the
// calling process; returns 126 only when it cannot.
int exec_command(const std::vector<std::string>& arguments);

} // namespace test_support
