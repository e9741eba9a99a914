#pragma once

// Runs a piece of a test in a child process, so that a fault that would end
// or hold up the test's own process (a signal, an abort, a wait for ever)
// shows as a result instead.
#include <chrono>
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>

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

// The user a test that runs as root plays as someone else: nobody.
inline constexpr uid_t other_user = 65534;

// Closes every descriptor of the calling process, a child the test forked,
// but its standard streams, and sets its limit of open files to leave room
// for free descriptors more; false when it cannot.
bool keep_standard_streams_with_room_for(rlim_t free);

// Makes the calling process, a child the test forked, the other user, with
// that user's group alone; false when it cannot (the test is not root).
bool become_other_user();

} // namespace test_support
