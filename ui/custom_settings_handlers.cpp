// What the Custom Properties dialog does when the user acts on it, and how
// its colour controls follow the colour mode.
#include "platform/host/html_help.h"
#include "resources/builds/language_build.h"
#include "shared/clip_id.h"
#include "shared/fixed_texts.h"
#include "shared/language_tables.h"
#include "shared/table_lookup.h"
#include "ui/build_texts.h"
#include "ui/dialog_controls.h"
#include "ui/dlg_custom_settings.h"
#include "ui/dlg_detail_setting.h"
#include "ui/list_builder_codes.h"
#include "ui/resource_ids.h"

namespace {

// The colour matching that Defaults chooses: "Colorimetric".
constexpr std::int32_t default_color_match = 1;
// The brightness that Defaults chooses: "Standard".
constexpr std::int32_t default_brightness = 2;
// Five slider positions, 0 to 4; the default brightness 2 is the middle one.
constexpr int brightness_steps = 4;

// The controls enabled or disabled together when brightness applies or not; the slider itself is
// among them.
constexpr int brightness_group[] = {IDC_BRIGHTNESS,           IDC_BRIGHTNESS_LABEL,
                                    IDC_BRIGHTNESS_DARK,      IDC_BRIGHTNESS_LIGHT,
                                    IDC_BRIGHTNESS_DARK_ICON, IDC_BRIGHTNESS_LIGHT_ICON};

} // namespace

// Sets the media index, selects the entry, and derives the ClipID setting from the entry's item
// data, which is the 16-bit media id.
void CDlgCustomSettings::TakeMedium(int index) {
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_MEDIA_TYPE);
    m_paper_kind = index;
    list.SetCurSel(index);
    m_clip_id = clip_id_setting(static_cast<std::uint16_t>(list.GetItemData(index)));
}

// The priority value comes from the entry's item data: 4 for "Image", 2 for "Line Drawing/Text".
void CDlgCustomSettings::TakePriority(int index) {
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_PRINT_PRIORITY);
    m_priority_picture = index;
    list.SetCurSel(index);
    m_clip_opt_mode = static_cast<std::int32_t>(list.GetItemData(index));
}

// Method and resolution come from the row of QualitySelectionTable at the same index; with no row
// they keep their previous values.
void CDlgCustomSettings::TakeQuality(int index) {
    m_print_quality = index;
    dialog_control<CComboBox>(*this, IDC_PRINT_QUALITY).SetCurSel(index);
    if (const QualitySelection* selection =
            quality_selection(g_DialogQualityTables.QualitySelectionTable, index)) {
        m_clip_print_method = selection->mode;
        m_clip_res = selection->level;
    }
}

void CDlgCustomSettings::TakeColorMode(int index) {
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_COLOR_MODE);
    m_color_mode = index;
    list.SetCurSel(index);
    // Item data is 0 for "Color" or "Monochrome (BK ink)" and 1 for "Color (CAD)" or "Monochrome".
    const auto mode = static_cast<std::int32_t>(list.GetItemData(index));
    (IsColorDevice() ? m_selected_color : m_selected_mono) = mode;
}

// The builder returns 0 on failure, -1 for an empty list, or a count; a default quality is
// selected only for a count.
bool CDlgCustomSettings::RebuildQualities(const std::u16string& failure_text) {
    const std::int32_t qualities = FillPrintQualityList(failure_text);
    if (qualities > 0) {
        TakeQuality(m_print_qua_default);
    }
    // An empty list (-1) still counts as success: the list is disabled and the dialog goes on.
    return qualities != 0;
}

int CDlgCustomSettings::CadOrFirstColorMode() {
    const int cad =
        entry_carrying(dialog_control<CComboBox>(*this, IDC_COLOR_MODE), kSelectedColorCad);
    // entry_carrying gives -1 when no entry carries CAD, so the first entry is used instead.
    return cad >= 0 ? cad : 0;
}

bool CDlgCustomSettings::RebuildListsOfMedium(bool defaults) {
    // The quality tables are cleared so the quality builder refills them for the new medium.
    // Priority is built before quality because the quality list depends on the selected priority.
    clear_quality_modes(g_DialogQualityTables);
    const std::u16string failure_text = NotInstalledMessage();
    const std::int32_t priorities = FillPrintPriorityList(failure_text);
    if (priorities == 0) {
        return false;
    }
    if (priorities > 0) {
        TakePriority(g_DefaultPriorityIndex);
    }
    if (!RebuildQualities(failure_text)) {
        return false;
    }
    const std::int32_t color_modes = FillColorModeList(failure_text);
    if (color_modes == 0) {
        return false;
    }
    if (color_modes > 0) {
        // For example, on a colour device after a medium change that offers Line Drawing/Text,
        // "Color (CAD)" is selected. On a grey device, entry 0 is always taken.
        const bool cad = IsColorDevice() && (defaults || g_LineTextPriorityAvailable != 0);
        TakeColorMode(cad ? CadOrFirstColorMode() : 0);
    }
    return true;
}

void CDlgCustomSettings::OnSelchangeMediaType() {
    TakeMedium(dialog_control<CComboBox>(*this, IDC_MEDIA_TYPE).GetCurSel());
    // A false result means a builder has already ended the dialog with IDCANCEL, so the controls
    // are not refreshed.
    if (RebuildListsOfMedium(false)) {
        RefreshColorControls();
    }
}

// A priority change rebuilds only the quality and colour mode lists; the colour mode goes back to
// entry 0.
void CDlgCustomSettings::OnSelchangePrintPriority() {
    TakePriority(dialog_control<CComboBox>(*this, IDC_PRINT_PRIORITY).GetCurSel());
    clear_quality_modes(g_DialogQualityTables);
    const std::u16string failure_text = NotInstalledMessage();
    if (!RebuildQualities(failure_text)) {
        return;
    }
    const std::int32_t color_modes = FillColorModeList(failure_text);
    if (color_modes == 0) {
        return;
    }
    // With -1 the colour mode list stays empty, but the colour controls are still refreshed.
    if (color_modes > 0) {
        TakeColorMode(0);
    }
    RefreshColorControls();
}

void CDlgCustomSettings::OnSelchangePrintQuality() {
    TakeQuality(dialog_control<CComboBox>(*this, IDC_PRINT_QUALITY).GetCurSel());
    // The colour mode stays when the rebuilt list offers it at its index.
    m_keep_color_mode = 1;
    const std::int32_t color_modes = FillColorModeList(NotInstalledMessage());
    if (color_modes == 0) {
        return;
    }
    if (color_modes > 0) {
        // Either way TakeColorMode rewrites the device kind's selected colour value from the
        // chosen entry.
        TakeColorMode(m_keep_color_mode != 0 ? 0 : m_color_mode);
    }
    RefreshColorControls();
}

void CDlgCustomSettings::OnSelchangeColorMode() {
    TakeColorMode(dialog_control<CComboBox>(*this, IDC_COLOR_MODE).GetCurSel());
    RefreshColorControls();
}

void CDlgCustomSettings::OnSelchangeColorMatching() {
    // The list index itself is the stored value; RefreshColorMatching selects it again by index.
    m_color_match = dialog_control<CComboBox>(*this, IDC_COLOR_MATCHING).GetCurSel();
}

void CDlgCustomSettings::OnHScroll(UINT code, UINT position, CWnd* source) {
    // Slider moves are kept only when brightness applies. They are written to the brightness of
    // the colour mode in force.
    if (source == &m_brightness_slider && m_color_depth != kMonochromeDepth) {
        CurrentBrightness() = m_brightness_slider.GetPos();
    }
    CDialog::OnHScroll(code, position, source);
}

void CDlgCustomSettings::OnBnClickedPaleColor() {
    // On a grey device the box is disabled and unchecked, and its emphasis values are left alone.
    if (!IsColorDevice()) {
        return;
    }
    toggle(CurrentEmphasis(), dialog_control<CButton>(*this, IDC_PALE_COLOR));
}

void CDlgCustomSettings::OnBnClickedDefaults() {
    // Entry 0 is selected only when the media list has entries.
    if (!MediaListIsEmpty()) {
        TakeMedium(0);
    }
    if (!RebuildListsOfMedium(true)) {
        return;
    }
    RefreshColorMatching(true);
    // With no brightness, the stored brightness values are left untouched.
    if (m_color_depth == kMonochromeDepth) {
        EnableBrightnessGroup(FALSE);
    } else {
        m_bright_color = default_brightness;
        m_bright_cad = default_brightness;
        m_bright_mono = default_brightness;
        m_bright_bkink = default_brightness;
        RefreshBrightness();
    }
    // Emphasis is reset only on colour devices; on grey ones it keeps its values.
    if (IsColorDevice()) {
        m_strong_color = 0;
        m_strong_cad = 0;
    }
    RefreshPaleColor();
    GotoDlgCtrl(GetDlgItem(IDC_MEDIA_TYPE));
    UpdateData(FALSE);
}

// The detail dialog works on these globals. HeadHeight and VacumePrint are not passed to it.
void CDlgCustomSettings::OnBnClickedSettings() {
    g_DetailPaperHeadEdge = m_paper_head_edge;
    g_DetailDryScan = m_dry_scan;
    g_DetailDryPage = m_dry_page;
    g_DetailSaftyLead = m_safty_lead;
    g_DetailCutSpeed = m_cut_speed;
    g_DetailHeadAdjust = m_head_adjust;
    CDlgDetailSetting details;
    // On cancel, the members keep their values.
    if (details.DoModal() != IDOK) {
        return;
    }
    m_paper_head_edge = g_DetailPaperHeadEdge;
    m_dry_scan = g_DetailDryScan;
    m_dry_page = g_DetailDryPage;
    m_safty_lead = g_DetailSaftyLead;
    m_cut_speed = g_DetailCutSpeed;
    m_head_adjust = g_DetailHeadAdjust;
}

void CDlgCustomSettings::OnBnClickedHelp() {
    _DoHtmlHelp(language_build().tables->texts.help_file, kHelpTopicCustomProperties, 0);
}

BOOL CDlgCustomSettings::OnHelpInfo(HELPINFO*) {
    return TRUE;
}

// Called after each change of medium, priority, quality or colour mode.
void CDlgCustomSettings::RefreshColorControls() {
    RefreshColorMatching(false);
    RefreshBrightness();
    RefreshPaleColor();
}

void CDlgCustomSettings::RefreshColorMatching(bool defaults) {
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_COLOR_MATCHING);
    // The list is emptied on every refresh and refilled only when enabled, so a disabled list
    // stays empty.
    list.ResetContent();
    const BOOL enable = IsColorDevice() && m_selected_color == kSelectedColor ? TRUE : FALSE;
    list.EnableWindow(enable);
    GetDlgItem(IDC_COLOR_MATCHING_LABEL)->EnableWindow(enable);
    if (!enable) {
        return;
    }
    fill_option_list(list, option_rows(language_build().tables->ColorMatchTable));
    if (defaults) {
        m_color_match = default_color_match;
    }
    // Outside Defaults, the current m_color_match is selected again.
    list.SetCurSel(m_color_match);
}

void CDlgCustomSettings::RefreshBrightness() {
    if (m_color_depth == kMonochromeDepth) {
        EnableBrightnessGroup(FALSE);
        return;
    }
    EnableBrightnessGroup(TRUE);
    // The slider takes the brightness of the colour mode in force, so a mode change moves it.
    SetBrightnessSlider(CurrentBrightness(), TRUE);
}

void CDlgCustomSettings::SetBrightnessSlider(std::int32_t position, BOOL redraw) {
    m_brightness_slider.SetRange(0, brightness_steps, redraw);
    m_brightness_slider.SetTicFreq(1);
    m_brightness_slider.SetPageSize(1);
    m_brightness_slider.SetPos(position);
}

void CDlgCustomSettings::RefreshPaleColor() {
    CButton& box = dialog_control<CButton>(*this, IDC_PALE_COLOR);
    if (!IsColorDevice()) {
        box.SetCheck(BST_UNCHECKED);
        box.EnableWindow(FALSE);
        return;
    }
    box.EnableWindow(TRUE);
    // The check shows the emphasis flag of the colour mode in force.
    box.SetCheck(check_of(CurrentEmphasis()));
}

void CDlgCustomSettings::EnableBrightnessGroup(BOOL enable) {
    for (const int id : brightness_group) {
        GetDlgItem(id)->EnableWindow(enable);
    }
}

// A reference is returned so callers can write through it. On a colour device, "Color (CAD)" (1)
// maps to m_bright_cad and "Color" (0) to m_bright_color. On a grey device, "Monochrome" (1) maps
// to m_bright_mono and BK ink (0) to m_bright_bkink.
std::int32_t& CDlgCustomSettings::CurrentBrightness() noexcept {
    if (IsColorDevice()) {
        return m_selected_color != 0 ? m_bright_cad : m_bright_color;
    }
    return m_selected_mono != 0 ? m_bright_mono : m_bright_bkink;
}

std::int32_t& CDlgCustomSettings::CurrentEmphasis() noexcept {
    // The device kind is not checked here; callers check IsColorDevice before using this.
    return m_selected_color != 0 ? m_strong_cad : m_strong_color;
}
