// The media type list of the Custom Properties dialog.
#include <string>
#include <string_view>

#include "media_database/clip3_queries.h"
#include "platform/mfc/afx_controls.h"
#include "resources/builds/language_build.h"
#include "shared/clip_id.h"
#include "shared/language_tables.h"
#include "shared/table_lookup.h"
#include "ui/build_texts.h"
#include "ui/dialog_controls.h"
#include "ui/dlg_custom_settings.h"
#include "ui/list_builder_codes.h"
#include "ui/paper_source_rule.h"
#include "ui/resource_ids.h"

namespace {

constexpr int source_mask_selector = 1;
// A returned length of 65535, like 0, yields an empty name, and the medium is then left out of the
// list.
constexpr std::uint16_t language_missing = 65535;

// The medium's name: the driver's own for a known medium, else the
// database's in the build's language, read bounded; empty when it has none.
std::string media_name(const MediaDatabaseImage* image, std::uint16_t media_id) {
    const LanguageBuild& build = language_build();
    // The driver's name table takes precedence over the database's text.
    if (const MediaNameRow* known = find_media_name(build.tables->MediaNameTable, media_id)) {
        return std::string(field_text(known->name));
    }
    // The buffer is zero-filled, and its last byte is never copied.
    char name[65] = {};
    const std::uint16_t length =
        clip3GetMediaNameBounded(image, media_id, build.database_language, name, sizeof name);
    if (length == 0 || length == language_missing) {
        return {};
    }
    // Example: a reported length of 70 copies 64 characters; a length of 12 copies 12.
    return std::string(name, std::min<std::size_t>(length, sizeof name - 1));
}

} // namespace

// Rows are added in database order, each with its media id as item data, only for selectable media
// that have a name and are offered by the current paper source. Returns the database's media count
// rather than the row count; -1 when nothing was listed, or 0 after FailListBuild.
std::int32_t CDlgCustomSettings::FillMediaTypeList(const std::u16string& failure_text) {
    const OwnedMediaDatabaseImage database = OpenListDatabase();
    if (!database) {
        return FailListBuild(failure_text);
    }
    const MediaDatabaseImage* image = database.get();
    CComboBox& list = dialog_control<CComboBox>(*this, IDC_MEDIA_TYPE);
    // Enabling comes first, so a list greyed by an earlier empty fill is usable again.
    EnableList(IDC_MEDIA_TYPE, IDC_MEDIA_TYPE_LABEL);
    list.ResetContent();
    const std::uint16_t visible = clip3CountMedia(image);
    // Positions run from 1 through visible; with a count of 0 the loop does not run.
    for (std::uint16_t n = 1; n <= visible; ++n) {
        std::uint16_t media_id = 0;
        std::uint32_t flags = 0;
        if (clip3GetMediaIdAt(image, n, &media_id) == 0 ||
            clip3GetMediaFlags(image, media_id, &flags) == 0 ||
            (flags & kMediaNotSelectable) != 0) {
            continue;
        }
        const std::uint16_t source_mask =
            clip3GetMediaSourceMask(image, media_id, source_mask_selector);
        const std::string name = media_name(image, media_id);
        if (name.empty() || !paper_source_offers(m_device_id, m_media_source, source_mask)) {
            continue;
        }
        const int index = list.AddString(build_text(name).c_str());
        list.SetItemData(index, media_id);
        // The stored choice counts as found only when its row index and its medium both match, and
        // m_keep_paper_kind is then set to 0.
        if (index == m_paper_kind && clip_id_media_id(m_clip_id) == media_id) {
            m_keep_paper_kind = 0;
        }
    }
    // With no rows, the stored kind and clip id go to 0, and the priority and quality lists then
    // skip the database because MediaListIsEmpty holds.
    if (list.GetCount() == 0) {
        m_paper_kind = 0;
        m_clip_id = 0;
        return LeaveListEmpty(IDC_MEDIA_TYPE, IDC_MEDIA_TYPE_LABEL);
    }
    return visible;
}
