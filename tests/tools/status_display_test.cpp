// The status window's bars as the host simulator shows them on a terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "platform/win/progress_bars.h"
#include "platform/win/window_manager.h"
#include "tools/hostsim/status_display.h"

namespace {

HWND make_child(HWND parent, const char16_t* window_class, const char16_t* text) {
    return CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE, 0, 0, 100, 10, parent,
                           nullptr, nullptr, nullptr);
}

// A window titled "Status" with the labels "Rows" and "Copies" and a bar
// under each, of ranges 0..4 and 0..2.
struct StatusWindow {
    // The window class is the standard dialog class; the display prints its title as the heading
    // line.
    StatusWindow() {
        window = CreateWindowExW(0, u"#32770", u"Status", WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        // Each label is created just before its bar, and the expected lines show each bar under
        // that label's text.
        make_child(window, WC_STATIC, u"Rows");
        rows = make_child(window, PROGRESS_CLASS, u"");
        make_child(window, WC_STATIC, u"Copies");
        copies = make_child(window, PROGRESS_CLASS, u"");
        // Range 0..4 with step 1, so two steps reach 50%, which is 20 of the 40 cells.
        SendMessageW(rows, PBM_SETRANGE, 0, MAKELPARAM(0, 4));
        SendMessageW(rows, PBM_SETSTEP, 1, 0);
        SendMessageW(copies, PBM_SETRANGE, 0, MAKELPARAM(0, 2));
        SendMessageW(copies, PBM_SETSTEP, 1, 0);
    }
    ~StatusWindow() { DestroyWindow(window); }

    HWND window;
    HWND rows;
    HWND copies;
};

std::string bar(int cells) {
    std::string drawn = "[";
    // The bar is always 40 cells wide between the brackets, filled with # for the part done.
    drawn.append(cells, '#').append(40 - cells, '-').push_back(']');
    return drawn;
}

TEST(StatusDisplay, DrawsEachWindowsBarsInPlaceUnderItsTitle) {
    std::ostringstream out;
    const hostsim::StatusDisplay display(out, true);
    {
        const StatusWindow window;
        SendMessageW(window.rows, PBM_STEPIT, 0, 0);
        // The first step has already drawn the window, so clearing here leaves only the redraw. It
        // starts with ESC[3F, which moves up the three lines drawn, and erases each line with
        // ESC[2K before rewriting it.
        out.str("");
        SendMessageW(window.rows, PBM_STEPIT, 0, 0);
        EXPECT_EQ(out.str(), "\x1b[3F\x1b[2KStatus\n\x1b[2K  Rows    " + bar(20) + "   50%\n" +
                                 "\x1b[2K  Copies  " + bar(0) + "    0%\n");
        out.str("");
        // Setting the range already held changes nothing shown, so no redraw follows.
        SendMessageW(window.rows, PBM_SETRANGE, 0, MAKELPARAM(0, 4));
        EXPECT_EQ(out.str(), "") << "nothing moved, nothing drawn";
        SendMessageW(window.copies, PBM_STEPIT, 0, 0);
        SendMessageW(window.copies, PBM_STEPIT, 0, 0);
        out.str("");
    }
    // Destroying the window writes nothing, so its last lines stay on the terminal.
    EXPECT_EQ(out.str(), "") << "the lines stay as the window goes";
    // The next window's lines come below.
    const StatusWindow next;
    // A new window does not move up over the old window's lines; it is drawn fresh below them.
    EXPECT_EQ(out.str().find("\x1b[3F"), std::string::npos);
    EXPECT_NE(out.str().find("\x1b[2K  Copies  " + bar(0) + "    0%\n"), std::string::npos);
}

TEST(StatusDisplay, ShowsNothingOffATerminalAndGivesTheObserverBack) {
    int earlier_observer_heard = 0;
    platform::set_progress_bar_observer(
        [&](const platform::ProgressBarChange&) { ++earlier_observer_heard; });
    std::ostringstream out;
    {
        // The false argument means the output is not a terminal, so nothing is drawn.
        const hostsim::StatusDisplay display(out, false);
        const StatusWindow window;
        SendMessageW(window.rows, PBM_STEPIT, 0, 0);
    }
    EXPECT_EQ(out.str(), "");
    // While the display lives, the earlier observer gets no changes.
    EXPECT_EQ(earlier_observer_heard, 0);
    { const StatusWindow window; }
    // After the display is gone, the earlier observer is back and hears the new window's bars
    // being set up.
    EXPECT_GT(earlier_observer_heard, 0);
    // The observer is reset so later tests do not call a lambda whose captured counter is gone.
    platform::set_progress_bar_observer({});
}

} // namespace
