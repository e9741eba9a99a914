#pragma once

// The class library's window object: a wrapper around a window handle. A
// temporary wrapper is attached to a handle that somebody else owns and
// detached again before it goes, so that the window itself is left alone.
#include "platform/windows_types.h"

class CWnd {
  public:
    CWnd() noexcept = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Wraps the handle; FALSE when this object already wraps one.
    BOOL Attach(HWND window) noexcept;
    // Lets go of the handle and returns it.
    HWND Detach() noexcept;
    HWND GetSafeHwnd() const noexcept { return m_hWnd; }

    HWND m_hWnd = nullptr;
};
