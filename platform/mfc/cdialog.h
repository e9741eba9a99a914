#pragma once

// The class library's dialog. A modal run never blocks here: the dialog is
// set up, the user's press of a button is answered at once as a test set
// it (OK unless set otherwise), and the run ends with what the dialog gave
// EndDialog.
#include "platform/mfc/cwnd.h"
#include "platform/windows_types.h"

class CDialog : public CWnd {
  public:
    // The dialog of the template with this id, owned by parent (may be null).
    explicit CDialog(UINT template_id, CWnd* parent = nullptr) noexcept;
    ~CDialog() override;

    // Runs the dialog: OnInitDialog, then OnOK or OnCancel for the button
    // the user presses. A dialog that has not ended after that is closed as
    // with its close box (OnCancel). Returns the result given to EndDialog.
    virtual INT_PTR DoModal();

    virtual BOOL OnInitDialog();
    // End the dialog with IDOK and IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    void EndDialog(int result) noexcept;

    UINT template_id() const noexcept { return m_template_id; }
    CWnd* parent() const noexcept { return m_parent; }

  private:
    UINT m_template_id;
    CWnd* m_parent;
    bool m_ended = false;
    int m_result = IDCANCEL;
};

namespace platform {

// Test control: the button (IDOK or IDCANCEL) the user presses in every
// modal dialog from now on.
void set_dialog_answer(int button) noexcept;

} // namespace platform
