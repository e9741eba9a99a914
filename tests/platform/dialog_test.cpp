/*
 * Runs a modal dialog with no real window and checks the order of its steps: DoModal calls
 * OnInitDialog, then OnOK or OnCancel according to the answer last given to
 * platform::set_dialog_answer, and returns IDOK or IDCANCEL. NotingDialog appends each overridden
 * step to log. When it refuses OK by not calling the base, the run goes on to OnCancel and answers
 * IDCANCEL. The first run comes before any answer is set in this test and still answers IDOK.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/cdialog.h"

namespace {

// Notes the dialog operations in the order they run.
class NotingDialog : public CDialog {
  public:
    explicit NotingDialog(CWnd* parent, bool refuse_ok = false)
        : CDialog(101, parent), m_refuse_ok(refuse_ok) {}

    BOOL OnInitDialog() override {
        log += "init ";
        return TRUE;
    }
    void OnOK() override {
        log += "ok ";
        if (!m_refuse_ok) {
            CDialog::OnOK();
        }
    }
    void OnCancel() override {
        log += "cancel ";
        CDialog::OnCancel();
    }

    std::string log;

  private:
    bool m_refuse_ok;
};

TEST(DialogTest, ModalRunAnswersWithTheButtonTheTestChose) {
    CWnd parent;
    // Any handle value serves here, because it is only compared back; Detach returns it and leaves
    // the wrapper with no handle.
    parent.Attach(reinterpret_cast<HWND>(0x10));
    NotingDialog dialog(&parent);
    EXPECT_EQ(dialog.parent()->GetSafeHwnd(), reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.log, "init ok ");

    platform::set_dialog_answer(IDCANCEL);
    NotingDialog cancelled(nullptr);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.log, "init cancel ");

    // The answer stays set across runs, so it is set back to IDOK before the refusing dialog.
    platform::set_dialog_answer(IDOK);
    NotingDialog refusing(nullptr, true);
    EXPECT_EQ(refusing.DoModal(), IDCANCEL) << "a dialog that stays open is closed";
    EXPECT_EQ(refusing.log, "init ok cancel ");

    EXPECT_EQ(parent.Detach(), reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(parent.GetSafeHwnd(), nullptr);
}

} // namespace
