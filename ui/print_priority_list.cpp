// The print priority list of the Custom Properties dialog.
#include "platform/mfc/afx_controls.h"
#include "resources/builds/language_build.h"
#include "shared/language_tables.h"
#include "ui/build_texts.h"
#include "ui/dialog_controls.h"
#include "ui/dlg_custom_settings.h"
#include "ui/list_builder_codes.h"
#include "ui/resource_ids.h"

// Adds an image row and then a line-drawing/text row, one for each bit set in the medium's
// priority mask, with the priority as item data. With an empty media list the mask stays 0, so
// this list is left empty too.
std::int32_t CDlgCustomSettings::FillPrintPriorityList(const std::u16string& failure_text) {
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_PRINT_PRIORITY);
    // Both globals are reset first, so a failed or empty build leaves them at 0.
    g_DefaultPriorityIndex = 0;
    g_LineTextPriorityAvailable = 0;
    std::uint32_t mask = 0;
    if (!MediaListIsEmpty()) {
        const OwnedMediaDatabaseImage database = OpenListDatabase();
        if (!database) {
            return FailListBuild(failure_text);
        }
        if (!ReadPriorityMask(database.get(), mask)) {
            return FailListBuild(failure_text);
        }
    }
    EnableList(IDC_PRINT_PRIORITY, IDC_PRINT_PRIORITY_LABEL);
    list.ResetContent();
    const ListLabels& labels = language_build().tables->list_labels;
    const auto add = [&](std::string_view label, std::uint32_t priority) {
        const int index = list.AddString(build_text(label).c_str());
        list.SetItemData(index, priority);
        // The stored priority is kept only when its row index matches and the stored mode has that
        // priority bit.
        if (index == m_priority_picture && (m_clip_opt_mode & priority) != 0) {
            m_keep_priority = 0;
        }
        return index;
    };
    int image_index = -1;
    if ((mask & kPriorityImage) != 0) {
        image_index = add(field_text(labels.image), kPriorityImage);
    }
    if ((mask & kPriorityLineDrawingText) != 0) {
        const int line_index = add(field_text(labels.line_drawing_text), kPriorityLineDrawingText);
        g_LineTextPriorityAvailable = 1;
        // Example: with both bits set, image is row 0 and line/text is row 1, so the default
        // becomes 1; with only line/text it stays 0, which is that row.
        if (image_index >= 0) {
            g_DefaultPriorityIndex = line_index;
        }
    }
    if (list.GetCount() == 0) {
        m_priority_picture = 0;
        m_clip_opt_mode = 0;
        return LeaveListEmpty(IDC_PRINT_PRIORITY, IDC_PRINT_PRIORITY_LABEL);
    }
    return list.GetCount();
}
