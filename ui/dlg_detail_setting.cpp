/*
 * Runs the Media Detailed Settings dialog over six global values. OnInitDialog fills the four
 * lists from the build's language tables and shows each stored value as a check state or a
 * selected row. Each handler writes its control's new state straight into its global, so the
 * globals follow every click while the dialog is open, whichever button closes it. The defaults
 * button sets all six globals to 0 and shows row 0 and cleared boxes to match.
 */
#include "ui/dlg_detail_setting.h"

#include "resources/builds/language_build.h"
#include "shared/language_tables.h"
#include "ui/build_texts.h"
#include "ui/dialog_controls.h"
#include "ui/resource_ids.h"

// Each value starts at 0, the same state the defaults button restores.
int g_DetailPaperHeadEdge = 0;
int g_DetailDryScan = 0;
int g_DetailDryPage = 0;
int g_DetailSaftyLead = 0;
int g_DetailCutSpeed = 0;
int g_DetailHeadAdjust = 0;

CDlgDetailSetting::CDlgDetailSetting(CWnd* parent) : CDialog(IDD_DETAIL_SETTING, parent) {}

// Only DDX_Control entries appear here, so each exchange attaches the member controls to their
// template ids and moves no values.
void CDlgDetailSetting::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_HEAD_ADJUST, m_head_adjust_check);
    DDX_Control(exchange, IDC_PAPER_HEAD_EDGE, m_paper_head_edge_check);
    DDX_Control(exchange, IDC_CUT_SPEED, m_cut_speed_combo);
    DDX_Control(exchange, IDC_SAFTY_LEAD, m_safty_lead_combo);
    DDX_Control(exchange, IDC_DRY_SCAN, m_dry_scan_combo);
    DDX_Control(exchange, IDC_DRY_PAGE, m_dry_page_combo);
}

BOOL CDlgDetailSetting::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the member controls; the SetCheck and
    // SetCurSel calls below need them attached.
    CDialog::OnInitDialog();
    // The list texts come from the build's language tables, so row n of each list is row n of its
    // table.
    const LanguageTables& tables = *language_build().tables;
    m_paper_head_edge_check.SetCheck(check_of(g_DetailPaperHeadEdge));
    // A stored row past a list's end shows no selection.
    fill_option_list(m_dry_scan_combo, option_rows(tables.DryScanTable));
    m_dry_scan_combo.SetCurSel(g_DetailDryScan);
    fill_option_list(m_dry_page_combo, option_rows(tables.DryPageTable));
    m_dry_page_combo.SetCurSel(g_DetailDryPage);
    fill_option_list(m_safty_lead_combo, option_rows(tables.SaftyLeadTable));
    m_safty_lead_combo.SetCurSel(g_DetailSaftyLead);
    fill_option_list(m_cut_speed_combo, option_rows(tables.CutSpeedTable));
    m_cut_speed_combo.SetCurSel(g_DetailCutSpeed);
    m_head_adjust_check.SetCheck(check_of(g_DetailHeadAdjust));
    // This runs DoDataExchange again, which, holding only DDX_Control entries, changes no control
    // state.
    UpdateData(FALSE);
    // Returning TRUE lets the system give focus to the first control.
    return TRUE;
}

void CDlgDetailSetting::OnSelchangeDryPage() {
    // With no row selected, GetCurSel gives CB_ERR (-1), and that value is stored as it is.
    g_DetailDryPage = m_dry_page_combo.GetCurSel();
}

void CDlgDetailSetting::OnSelchangeDryScan() {
    g_DetailDryScan = m_dry_scan_combo.GetCurSel();
}

void CDlgDetailSetting::OnSelchangeSaftyLead() {
    g_DetailSaftyLead = m_safty_lead_combo.GetCurSel();
}

void CDlgDetailSetting::OnSelchangeCutSpeed() {
    g_DetailCutSpeed = m_cut_speed_combo.GetCurSel();
}

void CDlgDetailSetting::OnBnClickedPaperHeadEdge() {
    toggle(g_DetailPaperHeadEdge, m_paper_head_edge_check);
}

void CDlgDetailSetting::OnBnClickedHeadAdjust() {
    toggle(g_DetailHeadAdjust, m_head_adjust_check);
}

// The globals and the controls are both reset, because the handlers above only copy control to
// global, never the other way.
void CDlgDetailSetting::OnBnClickedDefaults() {
    g_DetailPaperHeadEdge = 0;
    g_DetailDryScan = 0;
    g_DetailDryPage = 0;
    g_DetailSaftyLead = 0;
    g_DetailCutSpeed = 0;
    g_DetailHeadAdjust = 0;
    m_paper_head_edge_check.SetCheck(BST_UNCHECKED);
    m_dry_scan_combo.SetCurSel(0);
    m_dry_page_combo.SetCurSel(0);
    m_safty_lead_combo.SetCurSel(0);
    m_cut_speed_combo.SetCurSel(0);
    m_head_adjust_check.SetCheck(BST_UNCHECKED);
    UpdateData(FALSE);
}

BEGIN_MESSAGE_MAP(CDlgDetailSetting, CDialog)
ON_CBN_SELCHANGE(IDC_DRY_PAGE, OnSelchangeDryPage)
ON_CBN_SELCHANGE(IDC_DRY_SCAN, OnSelchangeDryScan)
ON_CBN_SELCHANGE(IDC_SAFTY_LEAD, OnSelchangeSaftyLead)
ON_CBN_SELCHANGE(IDC_CUT_SPEED, OnSelchangeCutSpeed)
ON_BN_CLICKED(IDC_PAPER_HEAD_EDGE, OnBnClickedPaperHeadEdge)
ON_BN_CLICKED(IDC_HEAD_ADJUST, OnBnClickedHeadAdjust)
ON_BN_CLICKED(IDC_DETAIL_DEFAULTS, OnBnClickedDefaults)
END_MESSAGE_MAP()
