#include "platform/mfc/cdialog.h"

namespace {

int& dialog_answer() {
    static int answer = IDOK;
    return answer;
}

} // namespace

CDialog::CDialog(UINT template_id, CWnd* parent) noexcept
    : m_template_id(template_id), m_parent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    m_ended = false;
    OnInitDialog();
    if (!m_ended) {
        if (dialog_answer() == IDOK) {
            OnOK();
        } else {
            OnCancel();
        }
    }
    if (!m_ended) {
        OnCancel();
    }
    return m_ended ? m_result : IDCANCEL;
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) noexcept {
    m_ended = true;
    m_result = result;
}

namespace platform {

void set_dialog_answer(int button) noexcept {
    dialog_answer() = button;
}

} // namespace platform
