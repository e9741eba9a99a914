#pragma once

// The class library's dialog. A modal run makes the dialog's window from
// its template in the current resource module (the program's own when
// there is none), sets it up (OnInitDialog), lets the dialog's user act on
// it (modal_loop.h) and destroys it again. Commands IDOK and IDCANCEL (the
// buttons, Escape, the close box) run OnOK and OnCancel.
#include "platform/mfc/cwnd.h"
#include "platform/win/modal_loop.h"
#include "platform/windows_types.h"

class CDialog : public CWnd {
  public:
    // The dialog of the template with this id, owned by parent (may be null).
    explicit CDialog(UINT template_id, CWnd* parent = nullptr) noexcept;
    ~CDialog() override;

    // Runs the dialog and returns the result given to EndDialog; -1 when
    // the template cannot be found.
    virtual INT_PTR DoModal();

    // The library's set-up: the data exchange to the controls. TRUE lets
    // the focus go to the first tab stop.
    virtual BOOL OnInitDialog();
    // The data exchange from the controls, then the end with IDOK.
    virtual void OnOK();
    // The end with IDCANCEL.
    virtual void OnCancel();

    void EndDialog(int result) noexcept;
    // Moves the keyboard focus to the control.
    void GotoDlgCtrl(CWnd* control);

    UINT template_id() const noexcept { return m_template_id; }
    CWnd* parent() const noexcept { return m_parent; }

    DECLARE_MESSAGE_MAP()

  protected:
    LRESULT HandleInitDialog(WPARAM wparam, LPARAM lparam);

  private:
    UINT m_template_id;
    CWnd* m_parent;
};
