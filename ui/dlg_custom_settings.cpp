// The Custom Properties dialog: its making for the plotter definition, its
// set-up, and OK, which writes the settings back.
#include "ui/dlg_custom_settings.h"

#include <array>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/host/ht_object.h"

#include "plotter_model/custom_properties_dialog.h"
#include "shared/plot_choices.h"
#include "ui/dialog_controls.h"
#include "ui/list_builder_codes.h"
#include "ui/resource_ids.h"

namespace {

// A setting of the dialog: its key, its value field and the value the field
// takes when the setting is not shown.
struct Setting {
    CustomKey key;
    std::int32_t CDlgCustomSettings::*field;
    std::int32_t fallback;
};

// In the order the set-up reads them.
constexpr Setting settings[] = {
    {CustomKey::Device_ID, &CDlgCustomSettings::m_device_id, 0},
    {CustomKey::Paper_Kind, &CDlgCustomSettings::m_paper_kind, 0},
    {CustomKey::ClipID, &CDlgCustomSettings::m_clip_id, 0},
    {CustomKey::PriorityPicture, &CDlgCustomSettings::m_priority_picture, 0},
    {CustomKey::ClipOptMode, &CDlgCustomSettings::m_clip_opt_mode, 0},
    {CustomKey::PrintQuality, &CDlgCustomSettings::m_print_quality, 0},
    {CustomKey::ClipPrintMethod, &CDlgCustomSettings::m_clip_print_method, 0},
    {CustomKey::ClipRes, &CDlgCustomSettings::m_clip_res, 0},
    {CustomKey::PrintQuaDefault, &CDlgCustomSettings::m_print_qua_default, 0},
    {CustomKey::ColorMode, &CDlgCustomSettings::m_color_mode, 0},
    {CustomKey::SelectedColor, &CDlgCustomSettings::m_selected_color, 1},
    {CustomKey::SelectedMono, &CDlgCustomSettings::m_selected_mono, 1},
    {CustomKey::StrongColor, &CDlgCustomSettings::m_strong_color, 0},
    {CustomKey::StrongCAD, &CDlgCustomSettings::m_strong_cad, 0},
    {CustomKey::ColorMatch, &CDlgCustomSettings::m_color_match, 0},
    {CustomKey::BrightColor, &CDlgCustomSettings::m_bright_color, 2},
    {CustomKey::BrightCAD, &CDlgCustomSettings::m_bright_cad, 2},
    {CustomKey::BrightMono, &CDlgCustomSettings::m_bright_mono, 2},
    {CustomKey::BrightBkink, &CDlgCustomSettings::m_bright_bkink, 2},
    {CustomKey::PaperHeadEdge, &CDlgCustomSettings::m_paper_head_edge, 0},
    {CustomKey::DryScan, &CDlgCustomSettings::m_dry_scan, 0},
    {CustomKey::DryPage, &CDlgCustomSettings::m_dry_page, 0},
    {CustomKey::SaftyLead, &CDlgCustomSettings::m_safty_lead, 0},
    {CustomKey::CutSpeed, &CDlgCustomSettings::m_cut_speed, 0},
    {CustomKey::HeadHeight, &CDlgCustomSettings::m_head_height, 0},
    {CustomKey::VacumePrint, &CDlgCustomSettings::m_vacume_print, 0},
    {CustomKey::HeadAdjust, &CDlgCustomSettings::m_head_adjust, 0},
};

// In the order OK writes them: all but "Device_ID", which only ever arrives
// with the host's stored configuration.
constexpr CustomKey written_keys[] = {
    CustomKey::Paper_Kind,    CustomKey::ClipID,          CustomKey::PriorityPicture,
    CustomKey::ClipOptMode,   CustomKey::PrintQuality,    CustomKey::ClipPrintMethod,
    CustomKey::ClipRes,       CustomKey::PrintQuaDefault, CustomKey::ColorMode,
    CustomKey::SelectedColor, CustomKey::SelectedMono,    CustomKey::ColorMatch,
    CustomKey::StrongColor,   CustomKey::StrongCAD,       CustomKey::BrightColor,
    CustomKey::BrightCAD,     CustomKey::BrightMono,      CustomKey::BrightBkink,
    CustomKey::PaperHeadEdge, CustomKey::DryScan,         CustomKey::DryPage,
    CustomKey::SaftyLead,     CustomKey::CutSpeed,        CustomKey::HeadHeight,
    CustomKey::VacumePrint,   CustomKey::HeadAdjust,
};

const Setting& setting_of(CustomKey key) {
    for (const Setting& setting : settings) {
        if (setting.key == key) {
            return setting;
        }
    }
    throw std::logic_error("the dialog has no setting of the key");
}

std::size_t slot_of(CustomKey key) noexcept {
    return static_cast<std::size_t>(key);
}

std::unique_ptr<CDialog>
make_custom_settings_dialog(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                            CWnd* parent) {
    return std::make_unique<CDlgCustomSettings>(definition, parent);
}

// The plotter definition's Custom Properties entry runs this dialog.
const bool registered_with_the_definition =
    (set_custom_properties_dialog_maker(make_custom_settings_dialog), true);

} // namespace

CDlgCustomSettings::CDlgCustomSettings(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                                       CWnd* parent)
    : CDialog(IDD_CUSTOM_SETTINGS, parent), m_plotter_definition(definition) {}

CDlgCustomSettings::~CDlgCustomSettings() = default;

void CDlgCustomSettings::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_BRIGHTNESS, m_brightness_slider);
}

BOOL CDlgCustomSettings::OnInitDialog() {
    CDialog::OnInitDialog();
    ReadHostChoices();
    ReadSettings();
    clear_quality_modes(g_DialogQualityTables);
    if (!SetUpLists()) {
        return FALSE;
    }
    RefreshColorMatching(false);
    if (m_color_depth == kMonochromeDepth) {
        // No brightness to show: the slider rests at "Standard".
        SetBrightnessSlider(2, FALSE);
    }
    RefreshBrightness();
    RefreshPaleColor();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgCustomSettings::ReadHostChoices() {
    const HT_Plotter_Configuration* configuration =
        m_plotter_definition ? m_plotter_definition->get_plotter_configuration() : nullptr;
    const HT_Plotter_Capabilities* capabilities =
        m_plotter_definition ? m_plotter_definition->get_plotter_capabilities() : nullptr;
    if (configuration == nullptr) {
        return;
    }
    if (const HT_Media_Configuration* media = configuration->get_media_configuration()) {
        m_media_source = media_source_number(media->get_media_source_name());
    }
    const HT_ResColorMem_Configuration* chosen = configuration->get_res_color_mem_configuration();
    if (chosen == nullptr) {
        return;
    }
    m_color_depth = chosen->get_settings().get_color_depth();
    const HT_ResColorMem_Capabilities* entries =
        capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
    if (const HT_Resolution* resolution =
            entries ? chosen_resolution(*entries, *chosen) : nullptr) {
        m_dpi = *resolution;
    }
}

void CDlgCustomSettings::ReadSettings() {
    const HT_Plotter_Configuration* configuration =
        m_plotter_definition ? m_plotter_definition->get_plotter_configuration() : nullptr;
    const HT_Plotter_Capabilities* capabilities =
        m_plotter_definition ? m_plotter_definition->get_plotter_capabilities() : nullptr;
    HT_Custom_Configurations* items =
        configuration ? configuration->get_custom_configuration() : nullptr;
    const HT_Custom_Capabilities* shown =
        capabilities ? capabilities->get_custom_capabilities() : nullptr;
    for (const Setting& setting : settings) {
        const char16_t* key = custom_key_name(setting.key);
        HT_Custom_Config_Item* item =
            items && shown && shown->find(key) ? items->find(key) : nullptr;
        m_items[slot_of(setting.key)] = item;
        this->*setting.field = item ? item->get_custom_data()->get_long_value() : setting.fallback;
    }
    // Whatever was stored, the colour mode index starts as 1 on a colour
    // device and 0 on a grey one; the set-up then finds the stored choice in
    // the list.
    m_color_mode = IsColorDevice() ? 1 : 0;
}

bool CDlgCustomSettings::SetUpLists() {
    const std::u16string failure_text = NotInstalledMessage();

    m_keep_paper_kind = 1;
    const std::int32_t media = FillMediaTypeList(failure_text);
    if (media == 0) {
        return false;
    }
    if (media > 0) {
        TakeMedium(m_keep_paper_kind != 0 ? 0 : m_paper_kind);
    }

    m_keep_priority = 1;
    const std::int32_t priorities = FillPrintPriorityList(failure_text);
    if (priorities == 0) {
        return false;
    }
    if (priorities > 0) {
        TakePriority(m_keep_priority != 0 ? 0 : m_priority_picture);
    }

    m_keep_print_quality = 1;
    const std::int32_t qualities = FillPrintQualityList(failure_text);
    if (qualities == 0) {
        return false;
    }
    if (qualities > 0) {
        TakeQuality(m_keep_print_quality != 0 ? m_print_qua_default : m_print_quality);
    }

    // The stored colour mode is found by its value: a stored "Monochrome (BK
    // ink)" reopens as such, and a stored "Color" or "Color (CAD)" as the
    // entry that carries it.
    m_keep_color_mode = 1;
    const std::int32_t color_modes = FillColorModeList(failure_text);
    if (color_modes == 0) {
        return false;
    }
    if (color_modes > 0) {
        CComboBox& list = dialog_control<CComboBox>(*this, IDC_COLOR_MODE);
        const int stored =
            entry_carrying(list, IsColorDevice() ? m_selected_color : m_selected_mono);
        TakeColorMode(stored >= 0 ? stored : 0);
    }
    return true;
}

void CDlgCustomSettings::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    // Every value gets its data object before the first is written: when one
    // gets no memory, the OK fails as a whole and the items keep what they
    // held, so that the host never keeps a part of the settings.
    std::array<std::unique_ptr<HT_Std_Long_Custom_Data>, std::size(written_keys)> data;
    for (std::size_t index = 0; index < std::size(written_keys); ++index) {
        if (m_items[slot_of(written_keys[index])] == nullptr) {
            continue;
        }
        data[index].reset(host_new<HT_Std_Long_Custom_Data>());
        if (!data[index]) {
            throw std::bad_alloc();
        }
    }
    // The items keep copies.
    for (std::size_t index = 0; index < std::size(written_keys); ++index) {
        if (data[index]) {
            data[index]->set_long_value(this->*setting_of(written_keys[index]).field);
            m_items[slot_of(written_keys[index])]->set_data(data[index].get());
        }
    }
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CDlgCustomSettings, CDialog)
ON_BN_CLICKED(IDC_HELP, OnBnClickedHelp)
ON_WM_HELPINFO()
ON_CBN_SELCHANGE(IDC_MEDIA_TYPE, OnSelchangeMediaType)
ON_CBN_SELCHANGE(IDC_PRINT_PRIORITY, OnSelchangePrintPriority)
ON_CBN_SELCHANGE(IDC_PRINT_QUALITY, OnSelchangePrintQuality)
ON_CBN_SELCHANGE(IDC_COLOR_MODE, OnSelchangeColorMode)
ON_CBN_SELCHANGE(IDC_COLOR_MATCHING, OnSelchangeColorMatching)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_PALE_COLOR, OnBnClickedPaleColor)
ON_BN_CLICKED(IDC_CUSTOM_DEFAULTS, OnBnClickedDefaults)
ON_BN_CLICKED(IDC_SETTINGS, OnBnClickedSettings)
END_MESSAGE_MAP()
