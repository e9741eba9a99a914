/*
 * Forks a child that runs a test body and polls for its end every 5 ms until a deadline, then
 * kills and reaps it. The two helpers below are for such a child to narrow its descriptors or drop
 * root before its body runs.
 */
#include "tests/support/platform/child_process.h"

#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

ChildEnd run_in_child(const std::function<int()>& body, std::chrono::milliseconds limit) {
    const pid_t child = ::fork();
    // Inside the child, _exit leaves the parent's exit handlers and buffered streams untouched,
    // and a throwing body leaves result at 255.
    if (child == 0) {
        int result = 255;
        try {
            result = body();
        } catch (...) {
        }
        ::_exit(result);
    }
    ChildEnd end;
    // A failed fork gives status -1 with timed_out false.
    if (child < 0) {
        end.status = -1;
        return end;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (::waitpid(child, &end.status, WNOHANG) == child) {
            return end;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &end.status, 0);
            end.timed_out = true;
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool exited_with(const ChildEnd& end, int status) {
    return !end.timed_out && WIFEXITED(end.status) && WEXITSTATUS(end.status) == status;
}

bool keep_standard_streams_with_room_for(rlim_t free) {
    constexpr rlim_t standard_streams = 3;
    const rlimit room = {standard_streams + free, standard_streams + free};
    return ::close_range(standard_streams, ~0u, 0) == 0 && ::setrlimit(RLIMIT_NOFILE, &room) == 0;
}

bool become_other_user() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(other_user) == 0 && ::setuid(other_user) == 0;
}

} // namespace test_support
