// The colour mode list of the Custom Properties dialog.
#include "media_database/clip3_queries.h"
#include "platform/mfc/afx_controls.h"
#include "resources/builds/language_build.h"
#include "shared/clip_id.h"
#include "shared/language_tables.h"
#include "ui/build_texts.h"
#include "ui/dialog_controls.h"
#include "ui/dlg_custom_settings.h"
#include "ui/list_builder_codes.h"
#include "ui/resource_ids.h"

// Reads the medium's priority flags from the list database unless the media list is empty; then
// the flags stay 0 and no mode is offered. Returns the entry count, or what LeaveListEmpty or
// FailListBuild returns.
std::int32_t CDlgCustomSettings::FillColorModeList(const std::u16string& failure_text) {
    std::uint32_t flags = 0;
    if (!MediaListIsEmpty()) {
        const OwnedMediaDatabaseImage database = OpenListDatabase();
        std::uint32_t mask = 0;
        // Fails when the database does not open or its priority mask cannot be read. It also fails
        // when SelectStoredPriority returns nonzero and clip3GetPriorityFlags then returns 0. When
        // SelectStoredPriority returns 0, the flags stay 0.
        if (!database || !ReadPriorityMask(database.get(), mask) ||
            (SelectStoredPriority(database.get()) != 0 &&
             clip3GetPriorityFlags(database.get(), clip_id_media_id(m_clip_id), &flags) == 0)) {
            return FailListBuild(failure_text);
        }
    }
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_COLOR_MODE);
    EnableList(IDC_COLOR_MODE, IDC_COLOR_MODE_LABEL);
    list.ResetContent();
    // Monochrome depth offers no modes; the list is enabled and emptied first.
    if (m_color_depth == kMonochromeDepth) {
        return LeaveListEmpty(IDC_COLOR_MODE, IDC_COLOR_MODE_LABEL);
    }
    const ListLabels& labels = language_build().tables->list_labels;
    // Depth 1 or above lists the colour modes, lower depths the monochrome ones, each compared
    // with its own stored selection.
    const bool colour = m_color_depth >= 1;
    const std::int32_t selected = colour ? m_selected_color : m_selected_mono;
    const auto add_when_offered = [&](std::uint32_t flag, const char(&label)[64],
                                      std::int32_t mode) {
        if ((flags & flag) == 0) {
            return;
        }
        const int index = list.AddString(build_text(field_text(label)).c_str());
        list.SetItemData(index, static_cast<DWORD_PTR>(mode));
        // m_keep_color_mode is cleared only when the entry added at the stored index m_color_mode
        // carries the stored selected mode.
        if (index == m_color_mode && selected == mode) {
            m_keep_color_mode = 0;
        }
    };
    if (colour) {
        add_when_offered(kOffersColor, labels.color, kSelectedColor);
        add_when_offered(kOffersColorCad, labels.color_cad, kSelectedColorCad);
    } else {
        add_when_offered(kOffersMonochrome, labels.monochrome, kSelectedMonochrome);
        add_when_offered(kOffersMonochromeBkInk, labels.monochrome_bk_ink,
                         kSelectedMonochromeBkInk);
    }
    // No mode offered: the stored index is reset to 0 and the list is left empty.
    if (list.GetCount() == 0) {
        m_color_mode = 0;
        return LeaveListEmpty(IDC_COLOR_MODE, IDC_COLOR_MODE_LABEL);
    }
    return list.GetCount();
}
