#pragma once

// Runs a piece of a test in a child process, so that a fault that would end
// or hold up the test's own process (a signal, an abort, a wait for ever)
// shows as a result instead.
#include <chrono>
#include <functional>

namespace test_support {

struct ChildEnd {
    bool timed_out = false; // killed when the limit passed
    int status = 0;         // as waitpid gives it otherwise
};

// Runs the body in a forked child, which ends with the body's result as its
// exit status (255 when the body throws) and without running anything at
// exit; kills it when it takes longer than the limit.
ChildEnd run_in_child(const std::function<int()>& body, std::chrono::milliseconds limit);

// True when the child ended by itself with the exit status.
bool exited_with(const ChildEnd& end, int status);

} // namespace test_support
