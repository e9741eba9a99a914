/*
 * Runs the print status dialog of page end. open creates the dialog, and its procedure builds the
 * three progress bars during WM_INITDIALOG from the range values held in module state. The range
 * and step methods then drive those bars with SendMessageW, but only while this object holds a
 * window. Because the procedure reads the stored values, open stores the rows and this-copy ranges
 * before it creates the dialog, and a range stored while no window is open waits for the next one.
 */
#include "device/print_status_window.h"

#include <array>

#include "device/progress_range.h"
#include "platform/win/window_manager.h"
#include "plotter_model/mfcdll1_app.h"
#include "resources/builds/language_build.h"
#include "resources/builds/resource_library_dialogs.h"
#include "shared/language_tables.h"

namespace {

// Each enumerator indexes both arrays and gives the bar's vertical slot. bar_count sizes the
// arrays.
enum Bar : std::size_t { rows_bar, all_copies_bar, this_copy_bar, bar_count };

// The module state of the status window.
HWND g_status_window = nullptr;
std::array<HWND, bar_count> g_progress_bars{};
std::array<std::uint32_t, bar_count> g_progress_ranges{};

// Where the bars lie in the window's client area, in pixels.
constexpr int kBarLeft = 15;
constexpr int kFirstBarTop = 20;
// Bar n's top is 20 + 30 n, which gives 20, 50 and 80.
constexpr int kBarSpacing = 30;
constexpr int kBarWidth = 450;
constexpr int kBarHeight = 15;

void set_range(Bar bar, std::uint32_t range_value) {
    // The minimum is 0 and the maximum is the range value's low 16 bits. For example, a page
    // height of 70000 sets 4464.
    SendMessageW(g_progress_bars[bar], PBM_SETRANGE, 0,
                 MAKELPARAM(0, progress_bar_maximum(range_value)));
    // A step of 1 makes each PBM_STEPIT advance one row or one chunk.
    SendMessageW(g_progress_bars[bar], PBM_SETSTEP, 1, 0);
}

// A sending bar's range value, kept for the next window made, and set on the
// bar when the page has a window.
void store_range(HWND window, Bar bar, std::uint16_t maximum) {
    // The value is stored even without a window, so the next dialog's procedure picks it up.
    g_progress_ranges[bar] = maximum;
    // The test uses the caller's window, but the message goes to the bar handles that the
    // procedure recorded.
    if (window != nullptr) {
        set_range(bar, maximum);
    }
}

void step(HWND window, Bar bar) {
    if (window != nullptr) {
        SendMessageW(g_progress_bars[bar], PBM_STEPIT, 0, 0);
    }
}

} // namespace

INT_PTR print_status_dialog_proc(HWND window, UINT message, WPARAM, LPARAM) {
    // The handle is recorded before the message test, so it follows every message, not only
    // WM_INITDIALOG.
    g_status_window = window;
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    for (std::size_t bar = 0; bar < bar_count; ++bar) {
        g_progress_bars[bar] =
            CreateWindowExW(0, PROGRESS_CLASS, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, kBarLeft,
                            kFirstBarTop + kBarSpacing * static_cast<int>(bar), kBarWidth,
                            kBarHeight, window, nullptr, get_resource_module(), nullptr);
        // Ranges are applied as each bar is made, which is why open must store them before it
        // creates the dialog.
        set_range(static_cast<Bar>(bar), g_progress_ranges[bar]);
    }
    return TRUE;
}

Print_Status_Window::~Print_Status_Window() {
    close();
}

void Print_Status_Window::open(std::int32_t window_height) {
    const HMODULE resources = get_resource_module();
    const HWND owner = GetActiveWindow();
    // The all-copies bar is not touched here and keeps its last stored value.
    g_progress_ranges[rows_bar] = static_cast<std::uint32_t>(window_height);
    g_progress_ranges[this_copy_bar] = static_cast<std::uint32_t>(window_height);
    // CreateDialogParamW sends WM_INITDIALOG before it returns, so the bars exist by the time
    // m_window is set.
    m_window = CreateDialogParamW(resources, MAKEINTRESOURCEW(IDD_PRINT_STATUS), owner,
                                  print_status_dialog_proc, 0);
    // The handle is null when the template is missing or creation fails. The stepping and range
    // methods then only store values.
    if (m_window == nullptr) {
        return;
    }
    // SWP_NOSIZE and SWP_NOMOVE keep the position and size, so only the z-order changes.
    SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOSENDCHANGING);
    const SharedTexts& texts = language_build().tables->texts;
    SetWindowTextW(m_window, texts.status_title);
    SetDlgItemTextW(m_window, IDC_STATUS_IMAGE_PROCESSING, texts.status_image_processing);
    SetDlgItemTextW(m_window, IDC_STATUS_PRINT_PAGES, texts.status_print_pages);
    SetDlgItemTextW(m_window, IDC_STATUS_CURRENT_PAGE, texts.status_current_page);
}

void Print_Status_Window::step_rows() {
    step(m_window, rows_bar);
}

void Print_Status_Window::close() {
    if (m_window != nullptr) {
        DestroyWindow(m_window);
        // Resetting the handle keeps a second close, or the destructor after a close, from
        // destroying anything again.
        m_window = nullptr;
    }
}

void Print_Status_Window::set_all_copies_range(std::uint16_t maximum) {
    store_range(m_window, all_copies_bar, maximum);
}

void Print_Status_Window::set_this_copy_range(std::uint16_t maximum) {
    store_range(m_window, this_copy_bar, maximum);
}

void Print_Status_Window::step_all_copies() {
    step(m_window, all_copies_bar);
}

void Print_Status_Window::step_this_copy() {
    step(m_window, this_copy_bar);
}
