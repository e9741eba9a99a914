#pragma once

// The print status window of page end: an always-on-top modeless dialog of
// the resource library's template with three progress bars, one step per row
// of the page (bar 1), per chunk of the job over all copies (bar 2) and per
// chunk of the current copy (bar 3). One status window at a time per process:
// its handle, the bars' handles and their range values are module state, and
// bar 2's range value carries over from the last job phase into the next
// window made.
#include <cstdint>

#include "device/job_sending.h"
#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

// The status window's procedure: records the window on every message, and on
// WM_INITDIALOG makes the three bars (class "msctls_progress32", instance the
// resource library) with their range values taken to 16 bits and a step of
// 1, and returns TRUE. FALSE for every other message.
INT_PTR print_status_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The status window of one page end: destroys only the window it opened,
// when it closes or goes.
class Print_Status_Window : public Job_Send_Progress {
  public:
    Print_Status_Window() = default;
    ~Print_Status_Window() override;
    Print_Status_Window(const Print_Status_Window&) = delete;
    Print_Status_Window& operator=(const Print_Status_Window&) = delete;

    // Bars 1 and 3 get the page's height as range value; the window is made
    // owned by the active window, placed above all others, and given the
    // build's title and labels. Without the template the page goes on with
    // no window.
    void open(std::int32_t window_height);
    // One row of the page done.
    void step_rows();
    // Destroys the window this page opened; harmless when it opened none.
    void close();

    // The sending bars.
    void set_all_copies_range(std::uint16_t maximum) override;
    void set_this_copy_range(std::uint16_t maximum) override;
    void step_all_copies() override;
    void step_this_copy() override;

  private:
    HWND m_window = nullptr;
};
