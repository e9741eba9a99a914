/*
 * Removes one folder under a base folder descriptor if SIGINT, SIGTERM or SIGHUP arrives while the
 * folder is recorded. The constructor saves the earlier actions and installs on_interrupt for each
 * of these signals that was not ignored. make_recorded makes a folder with a random name and
 * records it in static storage that the handler reads. A second call replaces the record.
 * remove_now or the destructor removes the folder, and the destructor restores the earlier
 * actions. Every change to the record happens with the signals blocked, so the handler never sees
 * it half written.
 */
#include "tools/plot/removal_on_interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

#include "tools/plot/tree_removal.h"

namespace plot {

namespace {

constexpr int interrupts[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t interrupt_count = sizeof interrupts / sizeof interrupts[0];

// What the handler reads: written only while the interrupts are held back.
struct sigaction earlier_actions[interrupt_count];
bool handled[interrupt_count];
// Fixed storage, not a std::string, so the handler allocates nothing; a name of NAME_MAX bytes
// plus its terminator fits.
char recorded_folder[NAME_MAX + 1];
int recorded_base = -1;
volatile sig_atomic_t folder_recorded = 0;

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : interrupts) {
        sigaddset(&set, signal);
    }
    return set;
}

// Holds the interrupts back while it lives.
class InterruptsHeld {
  public:
    InterruptsHeld() {
        const sigset_t held = interrupt_set();
        sigprocmask(SIG_BLOCK, &held, &m_before);
    }
    ~InterruptsHeld() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

  private:
    sigset_t m_before{};
};

void remove_recorded() noexcept {
    if (folder_recorded != 0) {
        remove_tree_at(recorded_base, recorded_folder);
        folder_recorded = 0;
    }
}

// errno is saved because the removal may change it; restoring the earlier action before raise
// keeps the raised signal from reentering this handler.
extern "C" void on_interrupt(int number) {
    const int saved_errno = errno;
    remove_recorded();
    for (std::size_t i = 0; i < interrupt_count; ++i) {
        if (interrupts[i] == number) {
            sigaction(number, &earlier_actions[i], nullptr);
        }
    }
    // Held back until the handler returns, then taken with the earlier
    // action.
    raise(number);
    errno = saved_errno;
}

// Makes the folder of the pattern, whose six trailing Xs are replaced by
// letters and digits drawn anew for each name that is taken; false, with
// errno set, when none could be made.
bool make_unforeseen_folder(int base, std::string& pattern) noexcept {
    constexpr char symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr std::size_t drawn_count = 6;
    constexpr int attempts = 100;
    if (!pattern.ends_with("XXXXXX")) {
        errno = EINVAL;
        return false;
    }
    const std::size_t first = pattern.size() - drawn_count;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        unsigned char drawn[drawn_count];
        // Each random byte picks one of the 62 symbols by modulo, e.g. byte 200 gives 200 % 62 =
        // 14, the letter o; the folder is made with mode 0700.
        const ssize_t got = ::getrandom(drawn, sizeof drawn, 0);
        if (got != static_cast<ssize_t>(sizeof drawn)) {
            errno = got < 0 ? errno : EIO;
            return false;
        }
        for (std::size_t i = 0; i < drawn_count; ++i) {
            pattern[first + i] = symbols[drawn[i] % (sizeof symbols - 1)];
        }
        if (::mkdirat(base, pattern.c_str(), S_IRWXU) == 0) {
            return true;
        }
        // Only a name already taken (EEXIST) draws again, up to 100 times; after that false is
        // returned with errno still EEXIST.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

} // namespace

RemovalOnInterrupt::RemovalOnInterrupt() {
    const InterruptsHeld held;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    // sa_mask blocks all three interrupts while the handler runs, so no second interrupt can start
    // a removal during one.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < interrupt_count; ++i) {
        sigaction(interrupts[i], nullptr, &earlier_actions[i]);
        // An interrupt that was ignored keeps its ignored action and never triggers a removal.
        handled[i] = earlier_actions[i].sa_handler != SIG_IGN;
        if (handled[i]) {
            sigaction(interrupts[i], &action, nullptr);
        }
    }
}

RemovalOnInterrupt::~RemovalOnInterrupt() {
    const InterruptsHeld held;
    remove_recorded();
    for (std::size_t i = 0; i < interrupt_count; ++i) {
        if (handled[i]) {
            sigaction(interrupts[i], &earlier_actions[i], nullptr);
        }
    }
}

bool RemovalOnInterrupt::make_recorded(int base, std::string& pattern) noexcept {
    int error = 0;
    {
        const InterruptsHeld held;
        // A name that would not fit recorded_folder with its terminator fails with ENAMETOOLONG
        // before any folder is made.
        if (pattern.size() >= sizeof recorded_folder) {
            error = ENAMETOOLONG;
        } else if (!make_unforeseen_folder(base, pattern)) {
            error = errno;
        } else {
            std::memcpy(recorded_folder, pattern.c_str(), pattern.size() + 1);
            recorded_base = base;
            folder_recorded = 1;
        }
    }
    // The error is kept aside and put in errno only after the block ends, so the sigprocmask call
    // in the InterruptsHeld destructor cannot leave errno changed.
    errno = error;
    return error == 0;
}

void RemovalOnInterrupt::remove_now() noexcept {
    const InterruptsHeld held;
    remove_recorded();
}

} // namespace plot
