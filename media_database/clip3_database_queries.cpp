/*
 * Answers queries about a loaded media database image: its header texts, the number and ids of its
 * records, one fixed-size value section, and the priority bits and groups gathered over the
 * records. The record queries walk the image with Clip3RecordCursor and count only records whose
 * status is 0. clip3GetMediaIdAt instead maps n to a record through clip3VisibleRecordIndex. Most
 * queries return 0 when the image or a required output pointer is null.
 */
#include "media_database/clip3_bytes.h"
#include "media_database/clip3_header_texts.h"
#include "media_database/clip3_layout.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_records.h"
#include "media_database/clip3_sections.h"

#include <bit>
#include <cstring>

namespace layout = clip3_layout;

int clip3GetDbInfo(const MediaDatabaseImage* image, MediaDatabaseInfo* info) noexcept {
    if (info == nullptr) {
        return 0;
    }
    // The info is zeroed before the image check, so a caller with a null image still gets a
    // cleared structure.
    std::memset(info, 0, sizeof *info);
    if (image == nullptr) {
        return 0;
    }
    clip3CopyHeaderTexts(image, info);
    return 1;
}

std::uint16_t clip3CountMedia(const MediaDatabaseImage* image) noexcept {
    std::uint16_t count = 0;
    Clip3RecordCursor cursor(image);
    while (cursor.next()) {
        count += cursor.status() == 0 ? 1 : 0;
    }
    return count;
}

std::uint16_t clip3GetMediaIdAt(const MediaDatabaseImage* image, std::uint16_t n,
                                std::uint16_t* id) noexcept {
    if (image == nullptr || id == nullptr) {
        return 0;
    }
    // Record 0 means no such visible record, and the query then fails without touching id.
    const int record = clip3VisibleRecordIndex(image, n);
    return record != 0 &&
                   clip3GetRecordField(image, record, layout::field_media_id, nullptr, id, nullptr)
               ? 1
               : 0;
}

std::uint16_t clip3GetDbValue13(const MediaDatabaseImage* image, std::uint32_t* value) noexcept {
    if (image == nullptr || value == nullptr) {
        return 0;
    }
    const std::uint8_t* table = clip3MainSectionTable(image);
    // The section must exist and have exactly the expected size before its value is read.
    if (clip3SlotCount(table, layout::db_value_slot) == 0 ||
        clip3SlotSize(table, layout::db_value_slot) != layout::db_value_section_size) {
        return 0;
    }
    const std::size_t section =
        clip3SectionImageOffset(table, layout::db_value_slot, layout::image_section_table_offset);
    *value = clip3_bytes::read_u32(image + section + layout::db_value_offset);
    return 1;
}

std::uint16_t clip3CollectPriorityMask(const MediaDatabaseImage* image,
                                       std::uint32_t* mask) noexcept {
    if (image == nullptr || mask == nullptr) {
        return 0;
    }
    *mask = 0;
    Clip3RecordCursor cursor(image);
    while (cursor.next()) {
        if (cursor.status() == 0) {
            *mask |= clip3_bytes::read_u32(cursor.header() + layout::field_priority_mask);
        }
    }
    // Returns how many distinct bits are set: masks 0x5 and 0x4 give 0x5 and 2.
    return static_cast<std::uint16_t>(std::popcount(*mask));
}

std::uint16_t clip3ListMediaGroups(const MediaDatabaseImage* image,
                                   std::uint32_t* groups) noexcept {
    if (image == nullptr) {
        return 0;
    }
    constexpr std::size_t places = 20;
    std::uint32_t found[places] = {};
    std::size_t count = 0;
    Clip3RecordCursor cursor(image);
    // Collection stops after 20 distinct groups; any groups found after that are dropped.
    while (cursor.next() && count < places) {
        if (cursor.status() != 0) {
            continue;
        }
        const std::uint32_t group =
            clip3_bytes::read_u32(cursor.header() + layout::field_media_group);
        // 0 marks a free place of the list, so group 0 cannot be collected.
        bool known = group == 0;
        for (std::size_t i = 0; i < count; ++i) {
            known = known || found[i] == group;
        }
        if (!known) {
            found[count++] = group;
        }
    }
    if (groups != nullptr) {
        // groups may be null to get only the count; otherwise it must have room for that many
        // values, up to 20.
        std::memcpy(groups, found, count * sizeof found[0]);
    }
    return static_cast<std::uint16_t>(count);
}
