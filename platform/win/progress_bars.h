#pragma once

// Progress bars, windows of class PROGRESS_CLASS ("msctls_progress32"), as
// Windows makes them: a range of 0..100, a position of 0 and a step of 10
// when made. PBM_SETRANGE takes 16-bit limits, PBM_SETRANGE32 full ones; a
// position is always held inside the range; PBM_STEPIT moves by the step and
// starts over from the beginning when it passes the maximum. Each message
// that sets something returns what it replaced.
//
// A host program watches the bars through an observer: it hears of every
// bar made, every range and position set, and every bar destroyed.
#include <functional>
#include <string>

#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

namespace platform {

struct ProgressBarChange {
    enum class Kind { created, range, position, destroyed };
    Kind kind;
    HWND bar;
    // The bar's parent, and its text at the time (a status window's title).
    HWND window;
    std::u16string title;
    // The bar's control id, and its place among the parent's progress bars
    // in the order they were made, from 0.
    int id;
    int index;
    // The bar after the change.
    int minimum;
    int maximum;
    int position;
};

using ProgressBarObserver = std::function<void(const ProgressBarChange& change)>;

// The observer of every progress bar from now on (an empty one: none);
// returns the observer it replaces.
ProgressBarObserver set_progress_bar_observer(ProgressBarObserver observer);

} // namespace platform
