/*
 * Runs a dialog modally. DoModal finds the template in the current resource module and creates the
 * window under an owner. It subclasses the window so that its messages pass through the message
 * map below, then runs the modal loop until EndDialog supplies the result. The window is destroyed
 * when DoModal leaves, by return or by exception, and AfxWndProc detaches this object at
 * WM_NCDESTROY.
 */
#include "platform/mfc/cdialog.h"

#include "platform/mfc/afx_module_state.h"
#include "platform/win/dialog_template.h"
#include "platform/win/window_manager.h"

namespace {

// Destroys the dialog's window however the run ends.
class DialogWindow {
  public:
    explicit DialogWindow(HWND window) noexcept : m_window(window) {}
    ~DialogWindow() { DestroyWindow(m_window); }
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

  private:
    HWND m_window;
};

} // namespace

CDialog::CDialog(UINT template_id, CWnd* parent) noexcept
    : m_template_id(template_id), m_parent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialog_template =
        platform::find_dialog_template(AfxGetResourceHandle(), m_template_id);
    if (dialog_template == nullptr) {
        return -1;
    }
    // Without a parent object, the currently active window owns the dialog.
    const HWND owner = m_parent ? m_parent->GetSafeHwnd() : GetActiveWindow();
    const HWND window = platform::create_dialog_window(*dialog_template, owner);
    // Declared before subclassing, initialising and the loop, so the window is destroyed even if
    // one of them throws.
    const DialogWindow destroyed_at_end(window);
    SubclassWindow(window);
    // Subclassing comes first, so the messages this causes pass through this object's message map.
    platform::initialise_dialog(window);
    return platform::run_modal_loop(window);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A FALSE from the exchange keeps the dialog open.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) noexcept {
    ::EndDialog(m_hWnd, result);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control != nullptr) {
        ::SetFocus(control->m_hWnd);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
