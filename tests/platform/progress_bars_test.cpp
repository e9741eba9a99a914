// Progress bars follow the documented rules of their Windows counterparts,
// modeless dialogs run their own procedure, and a host program can watch
// every bar through the observer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/dialog_template.h"
#include "platform/win/progress_bars.h"
#include "platform/win/window_manager.h"

namespace {

using Kind = platform::ProgressBarChange::Kind;

// The only template id the lookup below knows.
constexpr UINT status_template = 910;
constexpr int label_id = 20;
constexpr DialogItemTemplate status_items[] = {
    {WC_STATIC, WS_VISIBLE, label_id, "Rows", 5, 5, 100, 8},
};
constexpr DialogTemplate status_dialog{
    status_template,        "Status", "MS Sans Serif", 8, 200, 60, 1252, status_items,
    std::size(status_items)};

const DialogTemplate* templates(unsigned id) {
    return id == status_template ? &status_dialog : nullptr;
}

// Makes a visible bordered child bar at 15,20, 450 wide and 15 high; a child window's HMENU
// argument carries its control id.
HWND make_bar(HWND parent, int id = 0) {
    return CreateWindowExW(0, PROGRESS_CLASS, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 20, 450,
                           15, parent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)),
                           nullptr, nullptr);
}

// Makes two bars while the dialog is set up; every message is noted.
std::vector<UINT> g_messages;
LPARAM g_init = 0;
// Records every message and returns FALSE for all but WM_INITDIALOG, leaving them to the dialog's
// default handling. At set-up it saves lparam, the value passed to CreateDialogParamW, and makes
// bars 7 and 8, which become index 0 and 1.
INT_PTR status_procedure(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    g_messages.push_back(message);
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    g_init = lparam;
    make_bar(dialog, 7);
    make_bar(dialog, 8);
    return TRUE;
}

class ProgressBarsTest : public testing::Test {
  protected:
    // The globals are shared by every test, so they are reset before each one.
    void SetUp() override {
        platform::set_program_dialog_templates(templates);
        g_messages.clear();
        g_init = 0;
    }
    // The observer is removed before the windows go, so no report reaches a lambda that refers to
    // a finished test's locals.
    void TearDown() override {
        platform::set_progress_bar_observer({});
        platform::set_program_dialog_templates(nullptr);
        for (const HWND window : made) {
            DestroyWindow(window);
        }
    }

    // Each frame is kept in made so TearDown destroys it.
    HWND top_level() {
        made.push_back(CreateWindowExW(0, u"Frame", u"Frame", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr));
        return made.back();
    }

    std::vector<HWND> made;
};

TEST_F(ProgressBarsTest, BarsFollowTheDocumentedRules) {
    const HWND bar = make_bar(top_level());
    ASSERT_NE(bar, nullptr);
    // Both fields start at -1 to show the message really writes them; the default range is 0 to
    // 100 and PBM_GETRANGE with FALSE returns the high limit.
    PBRANGE range{-1, -1};
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 100);
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);

    EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 0) << "returns the position before";
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 10) << "the step is 10 when made";
    EXPECT_EQ(SendMessageW(bar, PBM_SETSTEP, 1, 0), 10) << "returns the step it replaced";

    // The old range comes back packed, low limit in the low word and high limit in the high word;
    // position 10 is held to the new maximum 3.
    EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 3)), MAKELPARAM(0, 100));
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 3) << "held inside the new range";
    // Step 1 from position 3 gives 4, past the maximum 3, and the bar then reads 1.
    SendMessageW(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1) << "past the maximum it starts over";

    // PBM_SETPOS returns the position it replaced, 1; the 9 it asks for is held to 3.
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 9, 0), 1);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 3) << "a position beyond the range is held";
    // A delta of -2 from 3 gives 1.
    SendMessageW(bar, PBM_DELTAPOS, static_cast<WPARAM>(-2), 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1);

    // 70000 does not fit a 16-bit word: 70000 & 0xFFFF is 70000 - 65536 = 4464.
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 70000 & 0xFFFF));
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 4464) << "16-bit limits";
    // The 32-bit message keeps 70000 whole; position 1 is now below the new minimum and is held at
    // 5.
    SendMessageW(bar, PBM_SETRANGE32, 5, 70000);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 5);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 70000);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 5);
}

TEST_F(ProgressBarsTest, ChildrenNeedAParentAndTakeTheirPlace) {
    // A child with no parent is refused.
    EXPECT_EQ(make_bar(nullptr), nullptr);
    const HWND frame = top_level();
    const HWND bar = make_bar(frame, 3);
    EXPECT_EQ(GetParent(bar), frame);
    EXPECT_EQ(GetDlgItem(frame, 3), bar);
    EXPECT_EQ(platform::window_placement(bar),
              (platform::WindowPlacement{15, 20, 450, 15, false, nullptr,
                                         WS_CHILD | WS_VISIBLE | WS_BORDER}));

    // With SWP_NOSIZE and SWP_NOMOVE only the topmost state changes, so the frame keeps its place
    // at 0,0 and its width of 100.
    SetWindowPos(frame, HWND_TOPMOST, 1, 2, 3, 4, SWP_NOSIZE | SWP_NOMOVE | SWP_NOSENDCHANGING);
    const platform::WindowPlacement placed = platform::window_placement(frame);
    EXPECT_TRUE(placed.topmost);
    EXPECT_EQ(placed.x, 0) << "not moved";
    EXPECT_EQ(placed.width, 100) << "not sized";
    // Without flags the same call also moves and sizes the frame to the given 1,2,3,4.
    SetWindowPos(frame, HWND_NOTOPMOST, 1, 2, 3, 4, 0);
    EXPECT_EQ(platform::window_placement(frame).topmost, false);
    EXPECT_EQ(platform::window_placement(frame).height, 4);
}

TEST_F(ProgressBarsTest, ModelessDialogsRunTheirOwnProcedure) {
    // No template has id 999, so creation fails and sets ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, status_procedure, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    const HWND owner = top_level();
    // The 42 reaches the procedure as WM_INITDIALOG's lparam.
    const HWND dialog =
        CreateDialogParamW(nullptr, MAKEINTRESOURCEW(status_template), owner, status_procedure, 42);
    ASSERT_NE(dialog, nullptr);
    made.push_back(dialog);
    EXPECT_EQ(g_init, 42);
    EXPECT_EQ(GetActiveWindow(), dialog);
    // Bar 7 was made by the procedure during set-up and is found by its id.
    EXPECT_EQ(platform::window_class(GetDlgItem(dialog, 7)), PROGRESS_CLASS);

    // The procedure declines WM_SETTEXT, so the dialog's default keeps the text.
    EXPECT_TRUE(SetDlgItemTextW(dialog, label_id, u"Pages"));
    EXPECT_TRUE(SetWindowTextW(dialog, u"Print Status"));
    // No control has id 99, so nothing is set and the call fails.
    EXPECT_FALSE(SetDlgItemTextW(dialog, 99, u"none"));
    char16_t text[32] = {};
    GetWindowTextW(GetDlgItem(dialog, label_id), text, 32);
    EXPECT_EQ(std::u16string(text), u"Pages");

    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    // No message reaches the procedure before WM_INITDIALOG, and WM_NCDESTROY is the last of its
    // life.
    EXPECT_EQ(g_messages.front(), WM_INITDIALOG);
    EXPECT_EQ(g_messages.back(), WM_NCDESTROY);
}

TEST_F(ProgressBarsTest, TheObserverHearsOfEveryBar) {
    std::vector<platform::ProgressBarChange> changes;
    platform::set_progress_bar_observer(
        [&](const platform::ProgressBarChange& change) { changes.push_back(change); });
    // No owner this time; the observer is already set, so the bars' creation is reported too.
    const HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(status_template), nullptr,
                                           status_procedure, 0);
    SetWindowTextW(dialog, u"Print Status");
    const HWND second = GetDlgItem(dialog, 8);
    SendMessageW(second, PBM_SETRANGE, 0, MAKELPARAM(0, 3));
    SendMessageW(second, PBM_SETSTEP, 1, 0);
    SendMessageW(second, PBM_STEPIT, 0, 0);
    DestroyWindow(dialog);

    // The fields compared as a whole; window and minimum are checked separately, since they are
    // the same for every change.
    struct Seen {
        Kind kind;
        int id;
        int index;
        int maximum;
        int position;
        std::u16string title;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (const platform::ProgressBarChange& change : changes) {
        EXPECT_EQ(change.window, dialog);
        EXPECT_EQ(change.minimum, 0);
        seen.push_back(
            {change.kind, change.id, change.index, change.maximum, change.position, change.title});
    }
    // Each report carries the dialog's caption at that moment: the template's for creation, the
    // new text afterwards. PBM_SETSTEP and the caption change give no report; stepping once in
    // range 0 to 3 moves bar 8 to 1. Both bars are reported destroyed, in creation order, with
    // their last range and position.
    EXPECT_EQ(seen, (std::vector<Seen>{
                        {Kind::created, 7, 0, 100, 0, u"Status"},
                        {Kind::created, 8, 1, 100, 0, u"Status"},
                        {Kind::range, 8, 1, 3, 0, u"Print Status"},
                        {Kind::position, 8, 1, 3, 1, u"Print Status"},
                        {Kind::destroyed, 7, 0, 100, 0, u"Print Status"},
                        {Kind::destroyed, 8, 1, 3, 1, u"Print Status"},
                    }));

    // Setting an observer returns the one it replaced, here the test's lambda.
    const platform::ProgressBarObserver previous = platform::set_progress_bar_observer({});
    EXPECT_TRUE(previous);
}

} // namespace
