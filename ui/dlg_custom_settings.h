#pragma once

// The Custom Properties dialog (template 101): the driver's custom settings
// of one plot configuration. It reads them from the definition's custom
// configuration items, builds its lists from the model's media database,
// and on OK writes them back into the items that exist; nothing else lasts.
// An OK that cannot have the memory for every value writes none and leaves
// the dialog by std::bad_alloc, which passes on to the dialog's caller.
//
// A setting is shown only where the definition's capabilities have a custom
// capability of its key and its configuration has the item; otherwise the
// dialog works with the key's fallback (1 for "SelectedColor" and
// "SelectedMono", 2 for the four brightness keys, 0 for the others) and
// leaves the item, if there is one, as it is.
//
// Each list builder opens the model's media database anew and fills one
// drop-down list, in the order of adding, with texts and item data. It
// returns
//   0   when it failed: it has shown the not-installed message it was given
//       in a box owned by the dialog and ended the dialog with IDCANCEL;
//   -1  when its list stays empty: the list and its label are disabled and
//       the values that depend on the list are set to 0;
//   n   else: the number of entries (the media builder: the number of
//       visible media in the database, not the number listed).
// The priority, quality and colour mode builders list nothing, without
// asking the database, while the media list is empty.
#include <array>
#include <cstdint>
#include <string>

#include "media_database/media_database_open.h"
#include "platform/host/capability_parts.h"
#include "platform/host/configuration_parts.h"
#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_smart_pointer.h"
#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_data_exchange.h"
#include "platform/mfc/cdialog.h"
#include "shared/custom_keys.h"
#include "shared/quality_tables.h"

// The print priority list's entry to select after a media change: that of
// "Line Drawing/Text" when the medium offers both priorities, else 0; and
// whether the medium offers "Line Drawing/Text". Set by the priority builder.
extern std::int32_t g_DefaultPriorityIndex;
extern std::int32_t g_LineTextPriorityAvailable;

// The dialog's own quality tables, apart from the raster device's: the
// quality builder fills them and QualitySelectionTable in list order. Their
// labels stay empty; the lists take them from the build's tables.
extern QualityTables g_DialogQualityTables;

class CDlgCustomSettings : public CDialog {
  public:
    // The dialog on the definition (it keeps a counted reference until it
    // is destroyed); a null definition has neither capabilities nor items.
    CDlgCustomSettings(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                       CWnd* parent = nullptr);
    ~CDlgCustomSettings() override;

    // The not-installed message the builders are given: it names the model
    // of m_device_id, or no model for a value that names none.
    std::u16string NotInstalledMessage() const;

    // Media type list 1007: the visible, selectable media that the model and
    // paper source allow, named from MediaNameTable or else by the database
    // in the build's language; item data the 16-bit media id, which never
    // reads as CB_ERR ("ClipID" keeps it sign-extended: clip_id_setting).
    std::int32_t FillMediaTypeList(const std::u16string& failure_text);
    // Print priority list 141: "Image" (4) and "Line Drawing/Text" (2).
    std::int32_t FillPrintPriorityList(const std::u16string& failure_text);
    // Print quality list 142: the qualities of the selected priority at the
    // dialog's x resolution; fills QualitySelectionTable and
    // m_print_qua_default.
    std::int32_t FillPrintQualityList(const std::u16string& failure_text);
    // Colour mode list 143: "Color" (0) and "Color (CAD)" (1) on colour
    // devices, "Monochrome" (1) and "Monochrome (BK ink)" (0) on grey ones;
    // none for the monochrome code -2.
    std::int32_t FillColorModeList(const std::u16string& failure_text);

    // The value of each setting, named after its key.
    std::int32_t m_device_id = 0;
    std::int32_t m_paper_kind = 0;
    std::int32_t m_clip_id = 0;
    std::int32_t m_priority_picture = 0;
    std::int32_t m_clip_opt_mode = 0;
    std::int32_t m_print_quality = 0;
    std::int32_t m_clip_print_method = 0;
    std::int32_t m_clip_res = 0;
    std::int32_t m_print_qua_default = 0;
    std::int32_t m_color_mode = 0;
    std::int32_t m_selected_color = 1;
    std::int32_t m_selected_mono = 1;
    std::int32_t m_strong_color = 0;
    std::int32_t m_strong_cad = 0;
    std::int32_t m_color_match = 0;
    std::int32_t m_bright_color = 0;
    std::int32_t m_bright_cad = 0;
    std::int32_t m_bright_mono = 0;
    std::int32_t m_bright_bkink = 0;
    std::int32_t m_paper_head_edge = 0;
    std::int32_t m_dry_scan = 0;
    std::int32_t m_dry_page = 0;
    std::int32_t m_safty_lead = 0;
    std::int32_t m_cut_speed = 0;
    std::int32_t m_head_height = 0;
    std::int32_t m_vacume_print = 0;
    std::int32_t m_head_adjust = 0;

    // From the host's configuration: the paper source 0 to 3, the colour
    // depth code (4, 256 colour; -4, -256 grey; -2 monochrome without
    // colour modes or brightness) and the resolution of the chosen entry.
    std::int32_t m_media_source = 0;
    std::int32_t m_color_depth = 0;
    HT_Resolution m_dpi;

    // Set to 1 before a list is built; the builder clears a flag when the
    // entry it adds at the stored index carries the stored value.
    std::int32_t m_keep_paper_kind = 1;
    std::int32_t m_keep_priority = 1;
    std::int32_t m_keep_print_quality = 1;
    std::int32_t m_keep_color_mode = 1;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnSelchangeMediaType();
    void OnSelchangePrintPriority();
    void OnSelchangePrintQuality();
    void OnSelchangeColorMode();
    void OnSelchangeColorMatching();
    void OnBnClickedPaleColor();
    void OnBnClickedDefaults();
    void OnBnClickedSettings();
    void OnBnClickedHelp();
    void OnHScroll(UINT code, UINT position, CWnd* source);
    // F1: answered as handled, with no help shown.
    BOOL OnHelpInfo(HELPINFO* help);

    DECLARE_MESSAGE_MAP()

  private:
    // Set-up steps.
    void ReadHostChoices();
    void ReadSettings();
    bool SetUpLists();

    // The entry becomes the selection and the values that depend on it are
    // taken from it.
    void TakeMedium(int index);
    void TakePriority(int index);
    void TakeQuality(int index);
    void TakeColorMode(int index);
    // Rebuilds the quality list and selects the medium's default quality;
    // false when the builder failed.
    bool RebuildQualities(const std::u16string& failure_text);
    // After the medium changed: the priority, quality and colour mode lists
    // rebuilt with the default priority and quality selected, and "Color
    // (CAD)" (where offered, else the first colour mode) on a colour device
    // for Defaults or a medium offering Line Drawing/Text; else the first
    // colour mode. False when a builder failed.
    bool RebuildListsOfMedium(bool defaults);
    // The colour mode entry carrying "Color (CAD)", else entry 0.
    int CadOrFirstColorMode();

    // The colour controls after a change: colour matching, brightness and
    // the pale-colour box.
    void RefreshColorControls();
    // Colour matching enabled only on a colour device with "Color"; on
    // Defaults the enabled list selects "Colorimetric".
    void RefreshColorMatching(bool defaults);
    void RefreshBrightness();
    // The slider over the brightness steps 0 to 4, one tick and one page a
    // step, at the position.
    void SetBrightnessSlider(std::int32_t position, BOOL redraw);
    void RefreshPaleColor();
    void EnableBrightnessGroup(BOOL enable);

    bool IsColorDevice() const noexcept { return m_color_depth >= 1; }
    // The brightness and emphasis values of the colour mode in force.
    std::int32_t& CurrentBrightness() noexcept;
    std::int32_t& CurrentEmphasis() noexcept;

    // The steps the list builders share.
    // The model's database, or none (no such model, or it cannot be opened).
    OwnedMediaDatabaseImage OpenListDatabase() const;
    // Hides the media that cannot be chosen and reads the priority mask of
    // the medium m_clip_id; false when it is not visible or has no priority.
    bool ReadPriorityMask(MediaDatabaseImage* database, std::uint32_t& mask) const;
    // Selects the priority m_clip_opt_mode names (Line Drawing/Text before
    // Image) and returns it; 0 when none could be selected.
    std::uint32_t SelectStoredPriority(MediaDatabaseImage* database) const;
    std::int32_t FailListBuild(const std::u16string& failure_text);
    // Disables the list and its label: the list stays empty.
    std::int32_t LeaveListEmpty(int list_id, int label_id);
    void EnableList(int list_id, int label_id);
    bool MediaListIsEmpty() const;

    HT_Smart_Pointer<HT_Plotter_Definition> m_plotter_definition;
    // The items of the settings shown, by key; null for the others.
    std::array<HT_Custom_Config_Item*, kCustomKeyCount> m_items{};
    CSliderCtrl m_brightness_slider;
};
