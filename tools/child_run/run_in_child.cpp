#include "tools/child_run/run_in_child.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/child_run/sanitizer_build.h"
#include "tools/command_line/command_line.h"
#ifdef RSTDV_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace child_run {

namespace {

constexpr int interrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

bool ignored(int signal) {
    struct sigaction action {};
    return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// Whether the signal that ended the child would have ended the command in
// one process as well.
bool ends_the_command(int signal) {
    return signal == SIGPIPE ||
           std::find(std::begin(interrupts), std::end(interrupts), signal) != std::end(interrupts);
}

std::string signal_name(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation
                                   : "signal " + std::to_string(signal);
}

// The notes the child shares with the command: anonymous memory that the
// fork leaves shared, made zero (every note empty).
class SharedNotes {
  public:
    SharedNotes()
        : m_notes(::mmap(nullptr, sizeof(Notes), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                         -1, 0)) {}
    ~SharedNotes() {
        if (made()) {
            ::munmap(m_notes, sizeof(Notes));
        }
    }
    SharedNotes(const SharedNotes&) = delete;
    SharedNotes& operator=(const SharedNotes&) = delete;

    bool made() const { return m_notes != MAP_FAILED; }
    Notes* notes() const { return static_cast<Notes*>(m_notes); }

  private:
    void* m_notes;
};

// The child's end once its run is done: the standard streams flushed, the
// leak check of a sanitizer build made, as the end of a process makes it,
// and nothing run at exit. An exception out of the run ends the child as it
// would end the command.
[[noreturn]] void run_child(const std::function<int()>& run) noexcept {
    const int status = run();
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef RSTDV_ADDRESS_SANITIZER
    __lsan_do_leak_check();
#endif
    ::_exit(status);
}

// Waits for the child to end, passing each interrupt of the waited set on
// to it; the status waitpid gives, or -1 with errno set when the child is
// lost.
int wait_for(pid_t child, const sigset_t& waited) {
    for (;;) {
        const int signal = ::sigwaitinfo(&waited, nullptr);
        if (signal < 0 && errno == EINTR) {
            continue;
        }
        if (signal > 0 && signal != SIGCHLD) {
            ::kill(child, signal);
            continue;
        }
        int status = 0;
        // Without the signal to wait for, the wait is made as it is.
        const pid_t ended = ::waitpid(child, &status, signal < 0 ? 0 : WNOHANG);
        if (ended == child) {
            return status;
        }
        if (ended < 0 && errno != EINTR) {
            return -1;
        }
    }
}

// The signals of the command as they were before the child was made, and
// put back when the object goes: SIGCHLD is taken as by default (a command
// started with it ignored would have its child's end taken from it), and
// the signals waited for held back, to be taken by the wait.
class SignalsForTheWait {
  public:
    explicit SignalsForTheWait(const sigset_t& waited) {
        struct sigaction by_default {};
        by_default.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &by_default, &m_child_action);
        ::sigprocmask(SIG_BLOCK, &waited, &m_mask);
    }
    ~SignalsForTheWait() { put_back(); }
    SignalsForTheWait(const SignalsForTheWait&) = delete;
    SignalsForTheWait& operator=(const SignalsForTheWait&) = delete;

    void put_back() {
        ::sigaction(SIGCHLD, &m_child_action, nullptr);
        ::sigprocmask(SIG_SETMASK, &m_mask, nullptr);
    }

  private:
    struct sigaction m_child_action {};
    sigset_t m_mask{};
};

// Ends the command by the signal, with its default action.
[[noreturn]] void end_by(int signal) {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    ::sigaction(signal, &by_default, nullptr);
    sigset_t taken;
    sigemptyset(&taken);
    sigaddset(&taken, signal);
    ::sigprocmask(SIG_UNBLOCK, &taken, nullptr);
    ::raise(signal);
    // A signal whose default action does not end the process.
    ::_exit(128 + signal);
}

} // namespace

int run_in_child(const char* command, int failure_status, const std::function<int()>& run,
                 const std::function<void(const NotesRead&)>& after_crash) {
    const SharedNotes shared;
    if (!shared.made()) {
        std::fprintf(stderr, "%s: memory ran out\n", command);
        return failure_status;
    }
    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGCHLD);
    for (const int signal : interrupts) {
        if (!ignored(signal)) {
            sigaddset(&waited, signal);
        }
    }
    SignalsForTheWait signals(waited);
    const pid_t command_process = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        signals.put_back();
        // Ends with the command; one that ended already is gone.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != command_process) {
            ::raise(SIGKILL);
        }
        keep_notes_in(shared.notes());
        run_child(run);
    }
    if (child < 0) {
        const int error = errno;
        if (error == ENOMEM) {
            std::fprintf(stderr, "%s: memory ran out\n", command);
        } else {
            std::fprintf(stderr, "%s: the build cannot be run in a child process: %s\n", command,
                         error == EAGAIN ? "the limit of processes is reached"
                                         : std::strerror(error));
        }
        return failure_status;
    }
    const int status = wait_for(child, waited);
    if (status == -1) {
        std::fprintf(stderr, "%s: the child process of the build is lost: %s\n", command,
                     std::strerror(errno));
        return failure_status;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    const int signal = WTERMSIG(status);
    if (ends_the_command(signal)) {
        end_by(signal);
    }
    const NotesRead notes = read_notes(*shared.notes());
    if (after_crash) {
        after_crash(notes);
    }
    const std::string step =
        notes.step.empty() ? "" : " during " + command_line::printable(notes.step);
    std::fprintf(stderr, "%s: the build crashed (%s)%s\n", command, signal_name(signal).c_str(),
                 step.c_str());
    return exit_crashed;
}

} // namespace child_run
