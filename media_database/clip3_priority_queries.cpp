/*
 * Answers the priority queries for one medium, finding its record by media id. The counts and
 * masks come from the record's fixed header, read straight from the image. The defaults walk the
 * decoded body's priority entries, and the flags come from the entry in force. clip3SelectPriority
 * writes the selected priority into the header, and that value later picks the entry in force for
 * the flag, mode and level queries.
 */
#include "media_database/clip3_layout.h"
#include "media_database/clip3_medium.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_records.h"

namespace layout = clip3_layout;

std::uint16_t clip3GetPriorityMask(const MediaDatabaseImage* image, std::uint16_t id, int selector,
                                   std::uint32_t* mask) noexcept {
    if (image == nullptr || mask == nullptr) {
        return 0;
    }
    *mask = 0;
    std::uint16_t entries = 0;
    if ((selector != 0 && selector != 1) ||
        !clip3ReadMediumWord(image, id, layout::field_priority_count, &entries)) {
        return 0;
    }
    const std::size_t field =
        selector == 1 ? layout::field_priority_mask : layout::field_second_priority_mask;
    return clip3ReadMediumLong(image, id, field, mask) ? entries : 0;
}

std::uint16_t clip3SelectPriority(MediaDatabaseImage* image, std::uint16_t id,
                                  std::uint32_t priority) noexcept {
    const int record = clip3FindMediumRecord(image, id);
    std::uint32_t offered = 0;
    // Any shared bit is enough: with an offered mask 0x6, priority 0x2 goes ahead with the write,
    // while priority 0x1 returns 0 and leaves the record unchanged.
    if (record == 0 ||
        !clip3GetRecordField(image, record, layout::field_priority_mask, nullptr, nullptr,
                             &offered) ||
        (offered & priority) == 0) {
        return 0;
    }
    return clip3SetRecordField(image, record, layout::field_selected_priority, 0, 0, priority) ? 1
                                                                                               : 0;
}

std::uint16_t clip3GetPriorityDefaults(const MediaDatabaseImage* image, std::uint16_t id,
                                       std::uint32_t priority, std::uint16_t defaults[3]) noexcept {
    Clip3RecordBody body;
    std::uint16_t entries = 0;
    if (defaults == nullptr || !clip3DecodeMedium(image, id, &body) ||
        !body.read_u16(layout::field_priority_count, &entries)) {
        return 0;
    }
    // Walks the entries in stored order; a body too short for an entry fails the whole call rather
    // than skipping that entry.
    for (std::size_t k = 0; k < entries; ++k) {
        const std::size_t entry = layout::priority_entries_offset + k * layout::priority_entry_size;
        std::uint32_t key = 0;
        if (!body.read_u32(entry + layout::entry_key, &key)) {
            return 0;
        }
        if (key != priority) {
            continue;
        }
        // Staged locally so a failed read leaves the caller's defaults untouched.
        std::uint16_t values[3] = {};
        if (!body.read_u16(entry + layout::entry_default_mode, &values[0]) ||
            !body.read_u16(entry + layout::entry_default_2, &values[1]) ||
            !body.read_u16(entry + layout::entry_default_3, &values[2])) {
            return 0;
        }
        for (int i = 0; i < 3; ++i) {
            defaults[i] = values[i];
        }
        return 1;
    }
    return 0;
}

std::uint16_t clip3GetPriorityFlags(const MediaDatabaseImage* image, std::uint16_t id,
                                    std::uint32_t* flags) noexcept {
    const int record = clip3FindMediumRecord(image, id);
    return record != 0 && clip3ReadPriorityField(image, record, layout::entry_flags, flags) ? 1 : 0;
}
