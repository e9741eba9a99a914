#pragma once

// A small dialog for the tests of the class-library stand-in: one control of
// every kind the driver's dialogs use, a hidden and a disabled one, and a
// handler for each notification that notes what it saw.
#include <string>
#include <vector>

#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_data_exchange.h"
#include "platform/mfc/cdialog.h"

namespace probe {

inline constexpr UINT main_template = 900;
inline constexpr UINT nested_template = 901;
enum : int {
    list = 10,
    auto_check = 11,
    plain_check = 12,
    push = 13,
    hidden_push = 14,
    disabled_list = 15,
    slider = 16,
    label = 17,
};

// Registers the probe templates as the program's for the test's life.
class Templates {
  public:
    Templates();
    ~Templates();
};

class ProbeDialog : public CDialog {
  public:
    explicit ProbeDialog(UINT id = main_template) : CDialog(id) {}

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* exchange) override;

    // What the handlers saw, in order.
    std::vector<std::string> log;
    // Set-up ends the dialog with this result when it is not 0.
    int end_in_set_up = 0;
    // A click on the push button runs a nested dialog of this template.
    UINT nested_on_push = 0;
    INT_PTR nested_result = 0;
    HWND seen_window = nullptr;

    CComboBox m_list;
    CButton m_auto_check;
    CSliderCtrl m_slider;

  protected:
    void OnSelchangeList();
    void OnBnClickedAutoCheck();
    void OnBnClickedPlainCheck();
    void OnBnClickedPush();
    void OnHScroll(UINT code, UINT position, CWnd* source);
    BOOL OnHelpInfo(HELPINFO* help);

    DECLARE_MESSAGE_MAP()
};

} // namespace probe
