/*
 * Keeps a process-wide record of which object wraps which window, and owns the objects it creates
 * for windows nobody wraps. Wrap and Detach keep that record. SubclassWindow also swaps the
 * window's procedure for AfxWndProc, which looks up the object and routes each message through
 * WindowProc, the message maps and finally the saved procedure. On WM_NCDESTROY, AfxWndProc
 * detaches the wrapper and frees any object FromHandle made, so no entry outlives its window.
 */
#include "platform/mfc/cwnd.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_data_exchange.h"
#include "platform/win/message_boxes.h"
#include "platform/win/window_manager.h"

namespace {

// The objects wrapping windows, and those of them the library made itself.
struct HandleMap {
    // At most one object per window; Wrap refuses a second.
    std::map<HWND, CWnd*> wrapping;
    // Objects created and owned here by FromHandle; each is also listed in wrapping.
    std::map<HWND, std::unique_ptr<CWnd>> made;
};

HandleMap& handle_map() {
    // Built on first use, so the maps are ready even when called during another static object's
    // construction.
    static HandleMap map;
    return map;
}

CWnd* wrapper_of(HWND window) {
    const auto found = handle_map().wrapping.find(window);
    return found == handle_map().wrapping.end() ? nullptr : found->second;
}

// Chooses the library class by comparing the window's class name exactly; an unknown class gets a
// plain CWnd.
std::unique_ptr<CWnd> wrapper_for_class(const std::u16string& window_class) {
    if (window_class == WC_COMBOBOX) {
        return std::make_unique<CComboBox>();
    }
    if (window_class == WC_BUTTON) {
        return std::make_unique<CButton>();
    }
    if (window_class == TRACKBAR_CLASS) {
        return std::make_unique<CSliderCtrl>();
    }
    if (window_class == WC_STATIC) {
        return std::make_unique<CStatic>();
    }
    return std::make_unique<CWnd>();
}

} // namespace

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    CWnd* object = wrapper_of(window);
    if (object == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    const LRESULT result = object->WindowProc(message, wparam, lparam);
    // Handled after WindowProc so that handlers still see a wrapped window; the lookup is repeated
    // because a handler may already have detached.
    if (message == WM_NCDESTROY) {
        if (CWnd* still_wrapping = wrapper_of(window)) {
            still_wrapping->Detach();
        }
        // Frees the object FromHandle made for this window, if any; an object owned elsewhere is
        // only detached.
        handle_map().made.erase(window);
    }
    return result;
}

CWnd::~CWnd() {
    Detach();
}

BOOL CWnd::Attach(HWND window) noexcept {
    try {
        return Wrap(window) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

bool CWnd::Wrap(HWND window) {
    // A null handle is refused too. The map entry is added before m_hWnd is set, so a bad_alloc
    // leaves this object unattached.
    if (m_hWnd != nullptr || window == nullptr || wrapper_of(window) != nullptr) {
        return false;
    }
    handle_map().wrapping.emplace(window, this);
    m_hWnd = window;
    return true;
}

HWND CWnd::Detach() noexcept {
    // Clearing m_hWnd first makes a second Detach, such as the destructor's after WM_NCDESTROY,
    // return null without touching the map.
    const HWND window = std::exchange(m_hWnd, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    handle_map().wrapping.erase(window);
    // Puts the saved procedure back; otherwise AfxWndProc, finding no wrapper, would send the
    // window's messages straight to DefWindowProcW and skip the control's own procedure.
    if (m_super_procedure != nullptr) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_super_procedure));
        m_super_procedure = nullptr;
    }
    return window;
}

CWnd* CWnd::FromHandle(HWND window) {
    if (CWnd* object = wrapper_of(window)) {
        return object;
    }
    if (!IsWindow(window)) {
        return nullptr;
    }
    // The new object subclasses the window, so WM_NCDESTROY reaches AfxWndProc, which then frees
    // it.
    std::unique_ptr<CWnd> made = wrapper_for_class(platform::window_class(window));
    made->SubclassWindow(window);
    CWnd* object = made.get();
    handle_map().made.emplace(window, std::move(made));
    return object;
}

BOOL CWnd::SubclassWindow(HWND window) {
    if (!IsWindow(window) || !Wrap(window)) {
        return FALSE;
    }
    // Wrap has already succeeded, so the procedure is swapped only for a window this object is
    // recorded as wrapping; the previous procedure is kept for DefWindowProc and Detach.
    m_super_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(int id, CWnd* parent) {
    // A null parent fails; a missing id gives a null handle, which SubclassWindow rejects through
    // IsWindow.
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, id)) : FALSE;
}

CWnd* CWnd::GetDlgItem(int id) const {
    const HWND control = ::GetDlgItem(m_hWnd, id);
    if (control == nullptr) {
        // The message names the dialog's template id and the control id, so the failing dialog can
        // be found.
        throw std::logic_error("the dialog of template " +
                               std::to_string(platform::dialog_template_id(m_hWnd)) +
                               " has no control " + std::to_string(id));
    }
    return FromHandle(control);
}

int CWnd::GetDlgCtrlID() const noexcept {
    return ::GetDlgCtrlID(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) noexcept {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const noexcept {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int command) noexcept {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const noexcept {
    return ::IsWindowVisible(m_hWnd);
}

void CWnd::SetWindowText(LPCWSTR text) {
    SetWindowTextW(m_hWnd, text);
}

std::u16string CWnd::GetWindowText() const {
    char16_t buffer[512];
    // GetWindowTextW keeps room for the terminator, so at most 511 characters come back; its
    // returned length sizes the result.
    const int length = GetWindowTextW(m_hWnd, buffer, static_cast<int>(std::size(buffer)));
    return std::u16string(buffer, static_cast<std::size_t>(length));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageW(m_hWnd, message, wparam, lparam);
}

CWnd* CWnd::SetFocus() {
    // Wraps the window that had the focus, making an object if needed; when no window had it, the
    // null handle fails IsWindow and the result is null.
    return FromHandle(::SetFocus(m_hWnd));
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    return MessageBoxW(m_hWnd, text, caption, type);
}

BOOL CWnd::UpdateData(BOOL save_and_validate) {
    // The exchange object carries the direction, and DoDataExchange, overridden per dialog, moves
    // the values; the result is TRUE whatever it does.
    CDataExchange exchange(this, save_and_validate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::OnHScroll(UINT, UINT, CWnd*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    // A handler in the message maps supplies result; otherwise the message goes on to the window's
    // earlier procedure.
    if (DispatchMessageMap(message, wparam, lparam, result)) {
        return result;
    }
    return DefWindowProc(message, wparam, lparam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // An object that is attached but not subclassed has no saved procedure and falls back to
    // DefWindowProcW.
    return m_super_procedure ? CallWindowProcW(m_super_procedure, m_hWnd, message, wparam, lparam)
                             : DefWindowProcW(m_hWnd, message, wparam, lparam);
}
