/*
 * Runs the progress-bar window procedure against the bars' window records and reports each
 * creation, range or position change and destruction to one static observer. Messages reach
 * progress_bar_procedure, whose helpers change the record first and only then call tell, so the
 * observer sees the bar after the change.
 */
#include "platform/win/progress_bars.h"

#include <algorithm>
#include <utility>

#include "platform/win/window_manager.h"
#include "platform/win/window_records.h"

namespace {

platform::ProgressBarObserver& observer() {
    static platform::ProgressBarObserver instance;
    return instance;
}

// Nothing is reported while no observer is set or the bar has no window record; a parent without a
// record gives an empty title.
void tell(platform::ProgressBarChange::Kind kind, HWND bar) {
    const platform::windows::Window* record = platform::windows::find_window(bar);
    if (!observer() || record == nullptr) {
        return;
    }
    const platform::windows::Window* parent = platform::windows::find_window(record->parent);
    const platform::ProgressBarChange change{
        kind,
        bar,
        record->parent,
        parent ? parent->text : std::u16string(),
        record->id,
        record->progress_index,
        record->range_min,
        record->range_max,
        record->position,
    };
    // A copy: the observer may replace itself.
    const platform::ProgressBarObserver current = observer();
    current(change);
}

// The position comes in as long long, so a sum past the int limits is clamped rather than wrapped.
int clamped(const platform::windows::Window& bar, long long position) {
    return static_cast<int>(std::clamp<long long>(position, bar.range_min, bar.range_max));
}

// The range is set as given (Windows takes a maximum below the minimum as
// it comes); the position is brought inside it.
LRESULT set_range(HWND window, platform::windows::Window& bar, int minimum, int maximum) {
    // The old limits come back packed as 16-bit halves, as PBM_SETRANGE takes them, so only their
    // low 16 bits are returned.
    const LRESULT previous =
        MAKELPARAM(static_cast<WORD>(bar.range_min), static_cast<WORD>(bar.range_max));
    bar.range_min = minimum;
    bar.range_max = maximum;
    if (minimum <= maximum) {
        bar.position = clamped(bar, bar.position);
    }
    tell(platform::ProgressBarChange::Kind::range, window);
    return previous;
}

LRESULT set_position(HWND window, platform::windows::Window& bar, long long position) {
    const int previous = bar.position;
    // While the range is inverted, the position is kept as given, without clamping.
    bar.position =
        bar.range_min <= bar.range_max ? clamped(bar, position) : static_cast<int>(position);
    tell(platform::ProgressBarChange::Kind::position, window);
    return previous;
}

LRESULT step_it(HWND window, platform::windows::Window& bar) {
    long long next = static_cast<long long>(bar.position) + bar.step;
    const long long span = static_cast<long long>(bar.range_max) - bar.range_min;
    // Example: with a range of 0..100, a position of 95 and a step of 10, next is 105, which wraps
    // to 0 + 105 % 100 = 5. With no positive span, the value goes to set_position without
    // wrapping.
    if (next > bar.range_max && span > 0) {
        // Past the end: over again from the beginning.
        next = bar.range_min + (next - bar.range_min) % span;
    }
    return set_position(window, bar, next);
}

} // namespace

namespace platform {

ProgressBarObserver set_progress_bar_observer(ProgressBarObserver replacement) {
    return std::exchange(observer(), std::move(replacement));
}

namespace windows {

void progress_bar_created(HWND bar) {
    Window* record = find_window(bar);
    const Window* parent = record ? find_window(record->parent) : nullptr;
    if (parent != nullptr) {
        // The index is the count of the parent's other children of PROGRESS_CLASS; a bar whose
        // parent has no record keeps the index it had.
        record->progress_index = static_cast<int>(
            std::count_if(parent->children.begin(), parent->children.end(), [&](HWND child) {
                return child != bar && find_window(child)->window_class == PROGRESS_CLASS;
            }));
    }
    tell(ProgressBarChange::Kind::created, bar);
}

LRESULT progress_bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* bar = find_window(window);
    const auto packed = static_cast<std::uintptr_t>(lparam);
    switch (message) {
    case PBM_SETRANGE:
        // LOWORD and HIWORD give unsigned limits, from 0 to 65535.
        return set_range(window, *bar, LOWORD(packed), HIWORD(packed));
    case PBM_SETRANGE32:
        return set_range(window, *bar, static_cast<int>(wparam), static_cast<int>(lparam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lparam)) {
            *range = {bar->range_min, bar->range_max};
        }
        // A nonzero wparam asks for the minimum and zero for the maximum; the PBRANGE record is
        // filled only when one is given.
        return wparam ? bar->range_min : bar->range_max;
    case PBM_SETPOS:
        return set_position(window, *bar, static_cast<int>(wparam));
    case PBM_DELTAPOS:
        // The delta is added in long long, so a position near the int limits does not overflow
        // before it is clamped.
        return set_position(window, *bar,
                            static_cast<long long>(bar->position) + static_cast<int>(wparam));
    case PBM_SETSTEP:
        return std::exchange(bar->step, static_cast<int>(wparam));
    case PBM_STEPIT:
        return step_it(window, *bar);
    case PBM_GETPOS:
        return bar->position;
    case WM_DESTROY:
        tell(ProgressBarChange::Kind::destroyed, window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace windows

} // namespace platform
