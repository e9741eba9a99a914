#include "platform/win/module_load_trial.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/descriptor_shortages.h"

namespace platform {
namespace {

std::chrono::milliseconds& trial_limit() {
    static std::chrono::milliseconds limit = load_trial_limit;
    return limit;
}

constexpr char loaded_mark = 'L';
constexpr char refused_mark = 'R';

// The child's part: loads the module and unloads it again, which runs its
// constructors and destructors, and writes its mark to the report pipe. Only
// the mark tells the parent that the load came back. The child holds no
// descriptor more than the process holds when it loads the module itself,
// so that constructors, or a sanitizer's runtime, that need descriptors find
// as many free in the child as there: the standard output and error streams
// are /dev/null, and the report pipe takes the place of the standard input,
// which the child does not read.
[[noreturn]] void load_in_child(const char* native_path, int report) {
    const int null_device = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        if (null_device < 0 || ::dup2(null_device, stream) < 0) {
            ::close(stream);
        }
    }
    if (null_device > STDERR_FILENO) {
        ::close(null_device);
    }
    if (report != STDIN_FILENO && ::dup2(report, STDIN_FILENO) == STDIN_FILENO) {
        ::close(report);
        report = STDIN_FILENO;
    }
    void* library = ::dlopen(native_path, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) {
        ::dlclose(library);
    }
    const char mark = library != nullptr ? loaded_mark : refused_mark;
    ::_exit(::write(report, &mark, 1) == 1 ? 0 : 1);
}

// The child's mark, or 0 when it ended without one or the time limit passed.
char mark_of(int report, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        pollfd waiting{report, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return 0;
        }
        char mark = 0;
        ssize_t got = 0;
        do {
            got = ::read(report, &mark, 1);
        } while (got < 0 && errno == EINTR);
        return got == 1 ? mark : 0;
    }
}

} // namespace

LoadTrial try_load_in_child(const char* native_path) noexcept {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        note_failed_open(errno);
        return out_of_descriptors(errno) ? LoadTrial::no_descriptor : LoadTrial::not_tried;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        load_in_child(native_path, report[1]);
    }
    const int fork_error = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return fork_error == EAGAIN ? LoadTrial::no_process : LoadTrial::not_tried;
    }
    const char mark = mark_of(report[0], std::chrono::steady_clock::now() + trial_limit());
    ::close(report[0]);
    if (mark == 0) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Without the child's status (a process that lets its children go
    // unwaited), the mark alone tells.
    const bool ended_well = waited != child || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (!ended_well) {
        return LoadTrial::broken;
    }
    switch (mark) {
    case loaded_mark:
        return LoadTrial::loaded;
    case refused_mark:
        return LoadTrial::refused;
    default:
        return LoadTrial::broken;
    }
}

void set_load_trial_limit(std::chrono::milliseconds limit) {
    trial_limit() = limit;
}

} // namespace platform
