#include "platform/mfc/cwnd.h"

#include <utility>

CWnd::~CWnd() = default;

BOOL CWnd::Attach(HWND window) noexcept {
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach() noexcept {
    return std::exchange(m_hWnd, nullptr);
}
