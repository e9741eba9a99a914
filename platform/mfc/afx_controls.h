#pragma once

// The class library's control objects: thin wrappers that send the
// control's messages to their window. Their destructors are the library's,
// so that a plug-in module and the library share one type of each.
#include <string>

#include "platform/mfc/cwnd.h"

// A drop-down list. Indexes are positions in the order of adding (no
// sorting); CB_ERR (-1) reports a bad index or no selection.
class CComboBox : public CWnd {
  public:
    ~CComboBox() override;

    int AddString(LPCWSTR text);
    void ResetContent();
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // -1 or an index out of range clears the selection and gives CB_ERR.
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    // The entry's text; empty for a bad index.
    std::u16string GetLBText(int index) const;
};

// A push button or check box.
class CButton : public CWnd {
  public:
    ~CButton() override;

    void SetCheck(int check);
    int GetCheck() const;
};

// A trackbar. Positions are kept within the range.
class CSliderCtrl : public CWnd {
  public:
    ~CSliderCtrl() override;

    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetTicFreq(int frequency);
    // Returns the previous page size.
    int SetPageSize(int size);
    int GetPageSize() const;
    void SetPos(int position);
    int GetPos() const;
};

// A label, icon or line.
class CStatic : public CWnd {
  public:
    ~CStatic() override;
};
