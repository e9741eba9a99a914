// A help request (F1) that no window answers travels up as it does in
// Windows: from a child window to its parent, from a top-level window to its
// owner, and ends at a window that has neither.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/window_manager.h"

namespace {

std::vector<HWND> g_asked;

// A window that answers help requests itself and notes each.
LRESULT answering_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_HELP) {
        g_asked.push_back(window);
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class HelpRequestTest : public testing::Test {
  protected:
    void SetUp() override { g_asked.clear(); }
    void TearDown() override {
        for (auto window = made.rbegin(); window != made.rend(); ++window) {
            DestroyWindow(*window);
        }
    }

    HWND make(DWORD style, HWND parent_or_owner) {
        made.push_back(CreateWindowExW(0, u"Frame", u"", style, 0, 0, 100, 100, parent_or_owner,
                                       nullptr, nullptr, nullptr));
        return made.back();
    }

    std::vector<HWND> made;
};

TEST_F(HelpRequestTest, UnansweredRequestsGoToTheParentOrTheOwner) {
    const HWND frame = make(WS_VISIBLE, nullptr);
    SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&answering_procedure));
    const HWND owned = make(WS_VISIBLE, frame);
    const HWND child = make(WS_CHILD | WS_VISIBLE, owned);
    HELPINFO help{};
    help.cbSize = sizeof help;
    for (const HWND asked : {child, owned, frame}) {
        EXPECT_EQ(SendMessageW(asked, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE);
    }
    EXPECT_EQ(g_asked, (std::vector<HWND>{frame, frame, frame}));

    const HWND alone = make(WS_VISIBLE, nullptr);
    EXPECT_EQ(SendMessageW(alone, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE);
    EXPECT_EQ(g_asked.size(), 3u) << "a window without parent or owner asks nobody";
}

} // namespace
