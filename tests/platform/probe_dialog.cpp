/*
 * Implements the probe dialog that the dialog-layer tests drive: one item table describes its
 * controls, and probe_templates serves that table under two template ids. A Templates object
 * installs that lookup for its lifetime and removes it when destroyed, so one must exist while any
 * ProbeDialog is created. Each handler appends a line to log saying what it saw, so a test can
 * check the order of notifications. The message map at the end connects control notifications to
 * those handlers.
 */
#include "tests/platform/probe_dialog.h"

#include "platform/win/dialog_template.h"

namespace probe {

namespace {

constexpr DWORD shown = WS_VISIBLE;
// hidden_push lacks WS_VISIBLE and disabled_list has WS_DISABLED, giving tests one hidden and one
// disabled control; plain_check is a BS_CHECKBOX, which unlike the auto check does not toggle
// itself when clicked.
constexpr DialogItemTemplate probe_items[] = {
    {WC_COMBOBOX, shown | CBS_DROPDOWNLIST | WS_TABSTOP, list, "", 10, 10, 100, 80},
    {WC_BUTTON, shown | BS_AUTOCHECKBOX | WS_TABSTOP, auto_check, "&Auto", 10, 30, 100, 10},
    {WC_BUTTON, shown | BS_CHECKBOX, plain_check, "&Plain", 10, 45, 100, 10},
    {WC_BUTTON, shown | BS_PUSHBUTTON, push, "P&ush", 10, 60, 50, 14},
    {WC_BUTTON, BS_PUSHBUTTON, hidden_push, "&Hidden", 70, 60, 50, 14},
    {WC_COMBOBOX, shown | WS_DISABLED | CBS_DROPDOWNLIST, disabled_list, "", 10, 80, 100, 80},
    {TRACKBAR_CLASS, shown | TBS_AUTOTICKS, slider, "", 10, 100, 100, 20},
    // "Pages" in code page 932: ページ.
    {WC_STATIC, shown, label, "\x83\x79\x81\x5B\x83\x57", 10, 125, 60, 8},
    {WC_BUTTON, shown | BS_DEFPUSHBUTTON, IDOK, "OK", 10, 140, 50, 14},
    {WC_BUTTON, shown | BS_PUSHBUTTON, IDCANCEL, "Cancel", 70, 140, 50, 14},
};
// Code page 932 is the one the label's bytes are written in; the nested template differs only in
// id and caption.
constexpr DialogTemplate probe_template{
    main_template, "Probe", "MS Sans Serif", 9, 200, 160, 932, probe_items, std::size(probe_items)};
constexpr DialogTemplate nested_probe_template{
    nested_template,       "Nested", "MS Sans Serif", 9, 200, 160, 932, probe_items,
    std::size(probe_items)};

// Any id other than the two templates gets nullptr.
const DialogTemplate* probe_templates(unsigned id) {
    if (id == main_template) {
        return &probe_template;
    }
    return id == nested_template ? &nested_probe_template : nullptr;
}

} // namespace

Templates::Templates() {
    platform::set_program_dialog_templates(probe_templates);
}

Templates::~Templates() {
    platform::set_program_dialog_templates(nullptr);
}

// The base set-up runs first so the controls exist and DoDataExchange has bound the members before
// anything else. A nonzero end_in_set_up ends the dialog from inside set-up, checking that
// EndDialog is honoured there.
BOOL ProbeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    seen_window = m_hWnd;
    log.push_back("init");
    if (end_in_set_up != 0) {
        EndDialog(end_in_set_up);
    }
    return TRUE;
}

void ProbeDialog::OnOK() {
    log.push_back("ok");
    CDialog::OnOK();
}

void ProbeDialog::OnCancel() {
    log.push_back("cancel");
    CDialog::OnCancel();
}

// Only three controls are bound to members; the plain check box and the rest are reached by id.
void ProbeDialog::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, list, m_list);
    DDX_Control(exchange, auto_check, m_auto_check);
    DDX_Control(exchange, slider, m_slider);
}

void ProbeDialog::OnSelchangeList() {
    log.push_back("selchange " + std::to_string(m_list.GetCurSel()));
}

void ProbeDialog::OnBnClickedAutoCheck() {
    log.push_back("auto " + std::to_string(m_auto_check.GetCheck()));
}

void ProbeDialog::OnBnClickedPlainCheck() {
    // plain_check has no member, so its state is read through the window looked up by id.
    const auto* box = static_cast<CButton*>(GetDlgItem(plain_check));
    log.push_back("plain " + std::to_string(box->GetCheck()));
}

// The nested dialog runs modally inside this click's handler, so the log shows push, the nested
// dialog's own entries, then its result.
void ProbeDialog::OnBnClickedPush() {
    log.push_back("push");
    if (nested_on_push != 0) {
        ProbeDialog nested(nested_on_push);
        nested_result = nested.DoModal();
        log.push_back("nested " + std::to_string(nested_result));
    }
}

// Only TB_THUMBPOSITION is logged, with whether the source is the slider member, the position
// passed in and the slider's own position, so a test can compare the two.
void ProbeDialog::OnHScroll(UINT code, UINT position, CWnd* source) {
    if (code == TB_THUMBPOSITION) {
        log.push_back(std::string(source == &m_slider ? "slider " : "other ") +
                      std::to_string(position) + " " + std::to_string(m_slider.GetPos()));
    }
    CDialog::OnHScroll(code, position, source);
}

// Returning TRUE marks the help request as handled.
BOOL ProbeDialog::OnHelpInfo(HELPINFO* help) {
    log.push_back("help " + std::to_string(help->iCtrlId));
    return TRUE;
}

// hidden_push, disabled_list and label have no handlers here.
BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
ON_CBN_SELCHANGE(list, OnSelchangeList)
ON_BN_CLICKED(auto_check, OnBnClickedAutoCheck)
ON_BN_CLICKED(plain_check, OnBnClickedPlainCheck)
ON_BN_CLICKED(push, OnBnClickedPush)
ON_WM_HSCROLL()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

} // namespace probe
