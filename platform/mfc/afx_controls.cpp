/*
 * Implements the control wrappers by sending each control's standard messages to its window
 * through SendMessageW and casting the result. The wrappers keep no state beyond the window handle
 * they inherit from CWnd, so every read asks the control itself.
 */
#include "platform/mfc/afx_controls.h"

#include "platform/win/window_manager.h"

namespace {

// Every wrapper call goes through here with the object's window handle, which is not checked
// first.
LRESULT send(const CWnd& control, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendMessageW(control.m_hWnd, message, wparam, lparam);
}

} // namespace

CComboBox::~CComboBox() = default;
CButton::~CButton() = default;
CSliderCtrl::~CSliderCtrl() = default;
CStatic::~CStatic() = default;

int CComboBox::AddString(LPCWSTR text) {
    return static_cast<int>(send(*this, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

void CComboBox::ResetContent() {
    send(*this, CB_RESETCONTENT);
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(
        send(*this, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(send(*this, CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::SetCurSel(int index) {
    return static_cast<int>(send(*this, CB_SETCURSEL, static_cast<WPARAM>(index)));
}

int CComboBox::GetCurSel() const {
    return static_cast<int>(send(*this, CB_GETCURSEL));
}

int CComboBox::GetCount() const {
    return static_cast<int>(send(*this, CB_GETCOUNT));
}

std::u16string CComboBox::GetLBText(int index) const {
    // The length leaves out the terminator. A bad index gives CB_ERR, and this returns an empty
    // string.
    const LRESULT length = send(*this, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR) {
        return {};
    }
    // One extra character holds the terminator that CB_GETLBTEXT writes, and it is removed
    // afterwards. For example, a length of 5 allocates 6 and returns 5 characters.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    send(*this, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.pop_back();
    return text;
}

void CButton::SetCheck(int check) {
    send(*this, BM_SETCHECK, static_cast<WPARAM>(check));
}

int CButton::GetCheck() const {
    return static_cast<int>(send(*this, BM_GETCHECK));
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    // The minimum goes in the low word and the maximum in the high word, each cast to a WORD, so
    // only values that fit in 16 bits arrive as given. The redraw flag goes in wparam.
    send(*this, TBM_SETRANGE, static_cast<WPARAM>(redraw),
         MAKELPARAM(static_cast<WORD>(minimum), static_cast<WORD>(maximum)));
}

int CSliderCtrl::GetRangeMin() const {
    return static_cast<int>(send(*this, TBM_GETRANGEMIN));
}

int CSliderCtrl::GetRangeMax() const {
    return static_cast<int>(send(*this, TBM_GETRANGEMAX));
}

void CSliderCtrl::SetTicFreq(int frequency) {
    send(*this, TBM_SETTICFREQ, static_cast<WPARAM>(frequency));
}

int CSliderCtrl::SetPageSize(int size) {
    // The new page size travels in lparam; wparam is unused.
    return static_cast<int>(send(*this, TBM_SETPAGESIZE, 0, size));
}

int CSliderCtrl::GetPageSize() const {
    return static_cast<int>(send(*this, TBM_GETPAGESIZE));
}

void CSliderCtrl::SetPos(int position) {
    // TRUE in wparam has the trackbar redraw at the new position.
    send(*this, TBM_SETPOS, TRUE, position);
}

int CSliderCtrl::GetPos() const {
    return static_cast<int>(send(*this, TBM_GETPOS));
}
