#pragma once

// The Custom Properties dialog (template 101), as far as its four list
// builders need it: the value fields they read and write, and the builders.
//
// Each builder opens the model's media database anew and fills one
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
#include <cstdint>
#include <string>

#include "media_database/media_database_open.h"
#include "platform/host/capability_parts.h"
#include "platform/mfc/cdialog.h"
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
    explicit CDlgCustomSettings(CWnd* parent = nullptr);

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

    std::int32_t m_media_source = 0;
    std::int32_t m_color_depth = 0;
    HT_Resolution m_dpi;

    // Set to 1 before a list is built; the builder clears a flag when the
    // entry it adds at the stored index carries the stored value.
    std::int32_t m_keep_paper_kind = 1;
    std::int32_t m_keep_priority = 1;
    std::int32_t m_keep_print_quality = 1;
    std::int32_t m_keep_color_mode = 1;

  private:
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
};
