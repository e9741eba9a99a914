// The print quality list of the Custom Properties dialog.
#include "media_database/clip3_queries.h"
#include "platform/mfc/afx_controls.h"
#include "resources/builds/language_build.h"
#include "shared/clip_id.h"
#include "shared/language_tables.h"
#include "shared/plot_choices.h"
#include "shared/quality_table_builder.h"
#include "ui/build_texts.h"
#include "ui/dialog_controls.h"
#include "ui/dlg_custom_settings.h"
#include "ui/resource_ids.h"

// With a media list, builds the shared tables for the clip's medium and the device resolution,
// then reads the stored priority's default qualities and flags. It lists every offered row with a
// non-zero mode under the build's label, and m_print_qua_default becomes the row whose mode equals
// defaults[0].
std::int32_t CDlgCustomSettings::FillPrintQualityList(const std::u16string& failure_text) {
    QualityTables& tables = g_DialogQualityTables;
    std::uint32_t flags = 0;
    std::uint16_t defaults[3] = {};
    if (!MediaListIsEmpty()) {
        const OwnedMediaDatabaseImage database = OpenListDatabase();
        std::uint32_t mask = 0;
        if (!database || !ReadPriorityMask(database.get(), mask)) {
            return FailListBuild(failure_text);
        }
        const std::uint16_t medium = clip_id_media_id(m_clip_id);
        // The device's resolution rule: the x resolution as a whole number.
        // One without a whole value is no resolution; 0 matches no quality.
        const std::int32_t resolution = whole_dots_per_inch(m_dpi).value_or(0);
        // With no accepted priority nothing is built: the tables keep their earlier contents, and
        // flags and defaults stay 0.
        if (const std::uint32_t priority = SelectStoredPriority(database.get());
            priority != 0 &&
            (build_quality_tables(tables, database.get(), medium, resolution) != 1 ||
             clip3GetPriorityDefaults(database.get(), medium, priority, defaults) == 0 ||
             clip3GetPriorityFlags(database.get(), medium, &flags) == 0)) {
            return FailListBuild(failure_text);
        }
    }
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_PRINT_QUALITY);
    EnableList(IDC_PRINT_QUALITY, IDC_PRINT_QUALITY_LABEL);
    list.ResetContent();
    const QualityRows& offered = offered_quality_rows(tables, flags);
    if (!offers_a_quality(offered)) {
        m_clip_print_method = 0;
        m_clip_res = 0;
        m_print_qua_default = 0;
        // Clearing the selection table stops an earlier fill's choices from outliving an empty
        // list.
        tables.QualitySelectionTable = {};
        return LeaveListEmpty(IDC_PRINT_QUALITY, IDC_PRINT_QUALITY_LABEL);
    }
    fill_quality_selection(tables, flags);
    // The dialog's tables carry no labels: the build's do.
    const QualityTables labelled = starting_quality_tables(*language_build().tables);
    // The same row index is used for offered and labels, both taken with the same flags.
    const QualityRows& labels = offered_quality_rows(labelled, flags);
    m_print_qua_default = 0;
    // Rows with mode 0 are skipped, so list indexes can fall behind row numbers. With modes {0, 3,
    // 5}, the list holds two entries and mode 5 is at index 1.
    for (std::size_t row = 0; row < offered.size(); ++row) {
        if (offered[row].mode == 0) {
            continue;
        }
        const int index = list.AddString(build_text(field_text(labels[row].label)).c_str());
        // If two rows share the default mode, the later row wins.
        if (offered[row].mode == defaults[0]) {
            m_print_qua_default = index;
        }
        if (index == m_print_quality && offered[row].mode == m_clip_print_method) {
            m_keep_print_quality = 0;
        }
    }
    return list.GetCount();
}
