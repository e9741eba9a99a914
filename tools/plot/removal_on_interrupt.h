#pragma once

// A folder removed when the process is interrupted (SIGINT, SIGTERM,
// SIGHUP). While the object lives, the handler of each of these signals
// removes the folder it recorded, with calls that are safe in a signal
// handler, then gives the signal back its earlier action and raises it
// again: the process ends as it would have (its exit status shows the
// signal), or the earlier handler runs. A signal the process ignores stays
// ignored. One object at a time.
#include <string>

namespace plot {

class RemovalOnInterrupt {
  public:
    RemovalOnInterrupt();
    // Removes the folder recorded, if any, and gives the signals their
    // earlier actions.
    ~RemovalOnInterrupt();
    RemovalOnInterrupt(const RemovalOnInterrupt&) = delete;
    RemovalOnInterrupt& operator=(const RemovalOnInterrupt&) = delete;

    // Makes a folder in the folder open at base, named as mkdtemp names one
    // from the pattern ("plot-XXXXXX", whose Xs are replaced by letters and
    // digits no one can foretell, and which then holds its name), and
    // records it; no interrupt is taken between the making and the
    // recording. The base stays open while the folder is recorded. False,
    // with errno set, when no folder was made.
    bool make_recorded(int base, std::string& pattern) noexcept;
    // Removes the folder recorded now; an interrupt meanwhile waits until it
    // is gone.
    void remove_now() noexcept;
};

} // namespace plot
