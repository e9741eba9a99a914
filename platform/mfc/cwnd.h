#pragma once

// The class library's window object: a wrapper around a window handle. A
// temporary wrapper is attached to a handle that somebody else owns and
// detached again before it goes, so that the window itself is left alone.
//
// A subclassed object (SubclassWindow, and the data exchange's control
// binding) takes the window's messages through its message map before the
// window's own procedure, and lets go of the window when it is destroyed.
#include <string>

#include "platform/mfc/ccmdtarget.h"
#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

class CDataExchange;

class CWnd : public CCmdTarget {
  public:
    CWnd() noexcept = default;
    // Lets go of the window (the window stays).
    ~CWnd() override;

    // Wraps the handle; FALSE when this object already wraps one, or another
    // object wraps the window.
    BOOL Attach(HWND window) noexcept;
    // Lets go of the handle and returns it.
    HWND Detach() noexcept;
    HWND GetSafeHwnd() const noexcept { return m_hWnd; }

    // The object wrapping the window; for a window without one, an object of
    // the control class that fits the window (combo box, button, slider,
    // static, or a plain window), kept until the window is destroyed. Null
    // for a handle that names no window; std::bad_alloc when memory runs out.
    static CWnd* FromHandle(HWND window);

    // FALSE for a handle that names no window, or as Attach refuses it;
    // std::bad_alloc when the window cannot be wrapped for want of memory,
    // so that no object stands for a window it does not wrap.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(int id, CWnd* parent);

    // The control of a dialog. Unlike the class library, the stand-in
    // refuses an id that the dialog lacks (std::logic_error), as the
    // library's caller would only go on to use a null pointer.
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const noexcept;

    BOOL EnableWindow(BOOL enable = TRUE) noexcept;
    BOOL IsWindowEnabled() const noexcept;
    BOOL ShowWindow(int command) noexcept;
    BOOL IsWindowVisible() const noexcept;
    void SetWindowText(LPCWSTR text);
    std::u16string GetWindowText() const;

    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    // Gives the window the keyboard focus; returns the window that had it.
    CWnd* SetFocus();
    // A message box owned by this window.
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

    // Runs the data exchange: FALSE moves values to the controls, TRUE from
    // them. TRUE when it succeeds.
    BOOL UpdateData(BOOL save_and_validate = TRUE);
    virtual void DoDataExchange(CDataExchange* exchange);

    // The library's default handling of a horizontal scroll, which handlers
    // call last: nothing for a dialog.
    void OnHScroll(UINT code, UINT position, CWnd* source);

    HWND m_hWnd = nullptr;

  protected:
    // A message to the window: its handler in the message maps, else the
    // window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);

  private:
    friend LRESULT AfxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Attach, with std::bad_alloc when the record of the wrapping gets no
    // memory.
    bool Wrap(HWND window);

    // The window's procedure before it was subclassed.
    WNDPROC m_super_procedure = nullptr;
};

// The procedure of every subclassed window.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
