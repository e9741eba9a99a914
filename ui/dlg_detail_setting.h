#pragma once

// The Media Detailed Settings dialog (template 152): drying times between
// pages and between scans, the roll paper near-end safety margin, the cut
// speed, and two flags on check boxes that are hidden and never shown (keep
// media size, do not use the printhead adjustment results).
//
// It edits the six exchange values below and nothing else; its handlers
// change them at once. The caller copies its settings in before the run and
// copies them back only when the run ended with IDOK.
#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_data_exchange.h"
#include "platform/mfc/cdialog.h"

// "PaperHeadEdge" and "HeadAdjust": 0 or 1; the others rows of DryScanTable,
// DryPageTable, SaftyLeadTable and CutSpeedTable.
extern int g_DetailPaperHeadEdge;
extern int g_DetailDryScan;
extern int g_DetailDryPage;
extern int g_DetailSaftyLead;
extern int g_DetailCutSpeed;
extern int g_DetailHeadAdjust;

class CDlgDetailSetting : public CDialog {
  public:
    explicit CDlgDetailSetting(CWnd* parent = nullptr);

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnSelchangeDryPage();
    void OnSelchangeDryScan();
    void OnSelchangeSaftyLead();
    void OnSelchangeCutSpeed();
    void OnBnClickedPaperHeadEdge();
    void OnBnClickedHeadAdjust();
    void OnBnClickedDefaults();

    CButton m_head_adjust_check;
    CButton m_paper_head_edge_check;
    CComboBox m_cut_speed_combo;
    CComboBox m_safty_lead_combo;
    CComboBox m_dry_scan_combo;
    CComboBox m_dry_page_combo;

    DECLARE_MESSAGE_MAP()
};
