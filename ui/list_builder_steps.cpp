// The steps the Custom Properties list builders share.
#include "platform/mfc/afx_controls.h"
#include "platform/win/message_boxes.h"
#include "plotter_model/model_media_database.h"
#include "resources/builds/language_build.h"
#include "shared/clip_id.h"
#include "shared/language_tables.h"
#include "shared/model_table.h"
#include "ui/dialog_controls.h"
#include "ui/dlg_custom_settings.h"
#include "ui/list_builder_codes.h"
#include "ui/resource_ids.h"

#include "media_database/clip3_queries.h"

namespace {

constexpr int hide_sharing_flags = 1;
constexpr int priority_mask_selector = 1;

} // namespace

// Set by FillPrintPriorityList to the row of the line-drawing/text entry when an image row comes
// before it, else 0.
std::int32_t g_DefaultPriorityIndex = 0;
// 1 while the priority list offers the line-drawing/text entry; reset to 0 at each fill.
std::int32_t g_LineTextPriorityAvailable = 0;
// FillPrintQualityList builds these tables and keeps them between fills; it clears only
// QualitySelectionTable when no quality is offered.
QualityTables g_DialogQualityTables{};

// With no model row for m_device_id, the message is built with an empty model name.
std::u16string CDlgCustomSettings::NotInstalledMessage() const {
    const std::optional<ModelRow> model = model_row(m_device_id);
    return not_installed_message(model ? model->model_name : std::u16string_view());
}

// An unknown device gives an empty image, and each fill method answers that with FailListBuild.
OwnedMediaDatabaseImage CDlgCustomSettings::OpenListDatabase() const {
    const std::optional<ModelRow> model = model_row(m_device_id);
    if (!model) {
        return {};
    }
    MediaDatabaseOpening opening = open_model_media_database(*model);
    return std::move(opening.image);
}

// Not-selectable media are filtered out before the mask of the clip's medium is read; mask is set
// to 0 on each call before the query.
bool CDlgCustomSettings::ReadPriorityMask(MediaDatabaseImage* database, std::uint32_t& mask) const {
    clip3FilterMediaByFlags(database, kMediaNotSelectable, hide_sharing_flags);
    mask = 0;
    return clip3GetPriorityMask(database, clip_id_media_id(m_clip_id), priority_mask_selector,
                                &mask) != 0;
}

// Returns the stored priority only once the database has selected it for the clip's medium; 0
// means none was stored or the database refused it.
std::uint32_t CDlgCustomSettings::SelectStoredPriority(MediaDatabaseImage* database) const {
    const std::uint32_t priority = stored_print_priority(m_clip_opt_mode);
    if (priority == 0 ||
        clip3SelectPriority(database, clip_id_media_id(m_clip_id), priority) == 0) {
        return 0;
    }
    return priority;
}

// Returns 0 so a fill method can return this call's result directly after the dialog has been
// ended with IDCANCEL.
std::int32_t CDlgCustomSettings::FailListBuild(const std::u16string& failure_text) {
    MessageBox(failure_text.c_str(), language_build().tables->texts.caption_printing_failed,
               MB_ICONERROR);
    EndDialog(IDCANCEL);
    return 0;
}

// -1 tells the caller the list was left without rows.
std::int32_t CDlgCustomSettings::LeaveListEmpty(int list_id, int label_id) {
    dialog_control<CComboBox>(*this, list_id).EnableWindow(FALSE);
    GetDlgItem(label_id)->EnableWindow(FALSE);
    return -1;
}

void CDlgCustomSettings::EnableList(int list_id, int label_id) {
    dialog_control<CComboBox>(*this, list_id).EnableWindow(TRUE);
    GetDlgItem(label_id)->EnableWindow(TRUE);
}

// GetCount gives CB_ERR (-1) on error, which this also counts as empty.
bool CDlgCustomSettings::MediaListIsEmpty() const {
    return dialog_control<CComboBox>(*this, IDC_MEDIA_TYPE).GetCount() <= 0;
}
