/*
 * Each filter hides media records by setting its own bit in the record's status byte: group, flag
 * or priority. A filter can therefore clear its bit and run again without undoing the others, and
 * a record counts as visible only while its status is 0. Records are numbered from 1 to
 * clip3RecordCount. Each public filter returns how many records it left visible, or 0 as soon as
 * any field read or write fails; records it has already changed stay changed.
 */
#include "media_database/clip3_layout.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_records.h"

namespace {

namespace layout = clip3_layout;

std::uint8_t status_of(const MediaDatabaseImage* image, int record) noexcept {
    // 0xFF stays when the read fails, so such a record reads as hidden and no filter counts it as
    // visible.
    std::uint8_t status = 0xFF;
    clip3GetRecordField(image, record, layout::field_status, &status, nullptr, nullptr);
    return status;
}

bool set_status(MediaDatabaseImage* image, int record, std::uint8_t status) noexcept {
    return clip3SetRecordField(image, record, layout::field_status, status, 0, 0) != 0;
}

// OR-ing the bit keeps the bits that the other filters have set.
bool hide(MediaDatabaseImage* image, int record, std::uint8_t bit) noexcept {
    return set_status(image, record, static_cast<std::uint8_t>(status_of(image, record) | bit));
}

bool read_word(const MediaDatabaseImage* image, int record, std::size_t field,
               std::uint16_t* value) noexcept {
    return clip3GetRecordField(image, record, field, nullptr, value, nullptr) != 0;
}

bool read_long(const MediaDatabaseImage* image, int record, std::size_t field,
               std::uint32_t* value) noexcept {
    return clip3GetRecordField(image, record, field, nullptr, nullptr, value) != 0;
}

// Group filter, rule 2, for the visible record r of another group: the first
// later record of its id that has the group replaces r; later records of
// other groups go on the way.
bool keep_one_of_group(MediaDatabaseImage* image, int r, std::uint16_t id, std::uint32_t group,
                       int count, bool* r_hidden) noexcept {
    // Example with id 5 at records 3 (group A), 4 (group B) and 6 (the wanted group): for r = 3,
    // record 4 is hidden on the way, and record 6 then hides r and ends the scan, so only record 6
    // is left. If no later record has the group, r stays visible and every later visible record of
    // its id is hidden.
    for (int later = r + 1; later <= count; ++later) {
        std::uint16_t later_id = 0;
        std::uint32_t later_group = 0;
        if (!read_word(image, later, layout::field_media_id, &later_id) ||
            !read_long(image, later, layout::field_media_group, &later_group)) {
            return false;
        }
        // Records that are already hidden are passed over, so they neither replace r nor are
        // hidden again.
        if (later_id != id || status_of(image, later) != 0) {
            continue;
        }
        if (later_group == group) {
            *r_hidden = true;
            return hide(image, r, layout::status_group_filter);
        }
        if (!hide(image, later, layout::status_group_filter)) {
            return false;
        }
    }
    return true;
}

// Group filter, rule 2, for the visible record r of the group: it hides every
// later visible record of its id.
bool hide_later_of_id(MediaDatabaseImage* image, int r, std::uint16_t id, int count) noexcept {
    // Every later visible record with the same id is hidden, whatever its group, so r stays the
    // only visible record of that id.
    for (int later = r + 1; later <= count; ++later) {
        std::uint16_t later_id = 0;
        if (!read_word(image, later, layout::field_media_id, &later_id)) {
            return false;
        }
        if (later_id == id && status_of(image, later) == 0 &&
            !hide(image, later, layout::status_group_filter)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The flag filter first clears its own status bit and the stored filter mask on every record, so
// repeated calls do not pile up. Rule 1 hides the records whose flags share a bit with mask, and
// rule 2 hides the records that share none. Any other rule only clears, and then 0 is returned.
std::uint16_t clip3FilterMediaByFlags(MediaDatabaseImage* image, std::uint32_t mask,
                                      int rule) noexcept {
    std::uint16_t visible = 0;
    const int count = clip3RecordCount(image);
    for (int record = 1; record <= count; ++record) {
        std::uint32_t flags = 0;
        const auto status =
            static_cast<std::uint8_t>(status_of(image, record) & ~layout::status_flag_filter);
        if (!clip3SetRecordField(image, record, layout::field_filter_mask, 0, 0, 0) ||
            !set_status(image, record, status)) {
            return 0;
        }
        // This status still carries the bits of the group and priority filters, so records those
        // filters hid are left alone and are not counted.
        if (status != 0 || (rule != 1 && rule != 2)) {
            continue;
        }
        if (!read_long(image, record, layout::field_media_flags, &flags)) {
            return 0;
        }
        const bool shares = (flags & mask) != 0;
        // Example with mask 8 and flags 0x18: shares is true, so rule 1 hides the record and
        // stores mask in its filter mask field, while rule 2 counts it as visible.
        if (shares == (rule == 1)) {
            if (!clip3SetRecordField(image, record, layout::field_filter_mask, 0, 0, mask) ||
                !hide(image, record, layout::status_flag_filter)) {
                return 0;
            }
        } else {
            ++visible;
        }
    }
    return visible;
}

// Unlike the other two filters, this one never clears its own bit, so records hidden by an earlier
// group pass stay hidden. Rule 1 hides every visible record of another group. Rule 2 leaves one
// visible record per media id and prefers the record that has the group.
std::uint16_t clip3FilterMediaByGroup(MediaDatabaseImage* image, std::uint32_t group,
                                      int rule) noexcept {
    if (rule != 1 && rule != 2) {
        return 0;
    }
    std::uint16_t visible = 0;
    const int count = clip3RecordCount(image);
    for (int r = 1; r <= count; ++r) {
        // Records hidden earlier in this same loop by the rule-2 helpers are skipped here, so each
        // id is decided by its first visible record.
        if (status_of(image, r) != 0) {
            continue;
        }
        std::uint16_t id = 0;
        std::uint32_t own_group = 0;
        if (!read_word(image, r, layout::field_media_id, &id) ||
            !read_long(image, r, layout::field_media_group, &own_group)) {
            return 0;
        }
        bool hidden = false;
        if (rule == 1) {
            hidden = own_group != group;
            if (hidden && !hide(image, r, layout::status_group_filter)) {
                return 0;
            }
        } else if (own_group == group) {
            if (!hide_later_of_id(image, r, id, count)) {
                return 0;
            }
        } else if (!keep_one_of_group(image, r, id, group, count, &hidden)) {
            return 0;
        }
        // Only rule 1 and keep_one_of_group can set hidden; a record of the group under rule 2
        // always counts as visible.
        visible += hidden ? 0 : 1;
    }
    return visible;
}

// The priority filter clears its own bit on every record. It keeps a record visible only when the
// record has no other filter bit and its priority mask offers a bit of priority, and it then
// stores priority as the selected priority. Example: priority 2 with offered 6 stays visible. A
// priority of 0 hides every record.
std::uint16_t clip3FilterMediaByPriority(MediaDatabaseImage* image,
                                         std::uint32_t priority) noexcept {
    std::uint16_t visible = 0;
    const int count = clip3RecordCount(image);
    for (int record = 1; record <= count; ++record) {
        const auto status =
            static_cast<std::uint8_t>(status_of(image, record) & ~layout::status_priority_filter);
        std::uint32_t offered = 0;
        if (!set_status(image, record, status) ||
            !read_long(image, record, layout::field_priority_mask, &offered)) {
            return 0;
        }
        if (status == 0 && (offered & priority) != 0) {
            if (!clip3SetRecordField(image, record, layout::field_selected_priority, 0, 0,
                                     priority)) {
                return 0;
            }
            ++visible;
        } else if (!hide(image, record, layout::status_priority_filter)) {
            return 0;
        }
    }
    return visible;
}
