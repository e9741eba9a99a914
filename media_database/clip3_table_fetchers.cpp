/*
 * Maps each colour table to its section slot and to where a medium's record keeps the table's
 * entry number, and runs one shared fetch for them all. fetch_table finds the medium's first
 * visible record, reads its flags and entry number, picks the main or extra-block section table,
 * takes the slot's entry count and file offset, and passes them to clip3ReadTable. Each getter
 * only supplies its TableSource; the in-gamma getter skips the record and reads entry 1 of the
 * main table.
 */
#include "media_database/clip3_table_fetchers.h"

#include "media_database/clip3_layout.h"
#include "media_database/clip3_record_body.h"
#include "media_database/clip3_records.h"
#include "media_database/clip3_sections.h"
#include "media_database/clip3_table_reader.h"

#include <cstddef>

namespace {

namespace layout = clip3_layout;

// Where a table's entry number is kept.
enum class EntrySource {
    level_tables,   // the key's mode and level, level tables
    level_params,   // the key's mode and level, level parameters
    priority_entry, // the priority entry in force, by the key's mode
    media_record,   // the record's fixed header
};

// slot names the section-table slot that holds the table; field goes to the entry's reader and
// means something different for each source.
struct TableSource {
    int slot;
    EntrySource source;
    std::size_t field;
    // The print state the key must have; 0 when any will do.
    std::uint16_t required_state = 0;
};

// Compared with key->state; a table that sets one is refused for any other state.
constexpr std::uint16_t state_ed = 1;
constexpr std::uint16_t state_table10 = 16;

constexpr TableSource csc1{3, EntrySource::level_tables, layout::tables_csc1_entry};
constexpr TableSource csc2{4, EntrySource::level_tables, layout::tables_csc2_entry};
constexpr TableSource outgamma{5, EntrySource::level_tables, layout::tables_outgamma_entry};
constexpr TableSource index_table{6, EntrySource::level_tables, layout::tables_index_entry};
// Its field is unused, because the priority-entry field depends on the key's mode and comes from
// table7_field.
constexpr TableSource table7{7, EntrySource::priority_entry, 0};
constexpr TableSource resoparam{8, EntrySource::level_params, layout::params_resoparam_entry};
constexpr TableSource ed{9, EntrySource::level_params, layout::params_ed_entry, state_ed};
constexpr TableSource table10{10, EntrySource::level_params, layout::params_table10_entry,
                              state_table10};
// Only a word output is given to clip3GetRecordField, so this field must be one of the header's
// u16 fields or the fetch fails.
constexpr TableSource table11{11, EntrySource::media_record, layout::field_table11_entry};
constexpr TableSource table12{12, EntrySource::level_tables, layout::tables_table12_entry};

// The priority-entry field that holds the section-7 entry of a print mode;
// 0 for anything but modes 1, 2 and 4.
std::size_t table7_field(unsigned mode) {
    switch (mode) {
    case 1:
        return layout::entry_table7_mode1;
    case 2:
        return layout::entry_table7_mode2;
    case 4:
        return layout::entry_table7_mode4;
    default:
        return 0;
    }
}

// The entry number of the table in the medium's record; 0 when it cannot be
// read or names no entry.
std::uint32_t entry_number(const MediaDatabaseImage* image, int record, const TableSource& table,
                           const MediaModeKey* key) {
    // word and value take the readers' outputs; a failed read returns 0, which fetch_table treats
    // like an entry number of 0.
    std::uint16_t word = 0;
    std::uint32_t value = 0;
    switch (table.source) {
    case EntrySource::level_tables:
        return clip3ReadLevelTableIndex(image, record, key->mode, key->level, table.field, &word)
                   ? word
                   : 0;
    case EntrySource::level_params:
        return clip3ReadLevelParam(image, record, key->mode, key->level, table.field, &value)
                   ? value
                   : 0;
    case EntrySource::priority_entry: {
        const std::size_t field = table7_field(key->mode);
        // An unsupported mode gives field 0 and short-circuits before any read.
        return field != 0 && clip3ReadPriorityField(image, record, field, &value) ? value : 0;
    }
    case EntrySource::media_record:
        return clip3GetRecordField(image, record, table.field, nullptr, &word, nullptr) ? word : 0;
    }
    return 0;
}

// Checks run in order: key and state, then the image, record, entry number, section table and
// count, so the file is opened only once all of them pass.
std::uint32_t fetch_table(const MediaDatabaseImage* image, std::uint16_t media_id,
                          const MediaModeKey* key, const TableSource& table, std::uint8_t* output,
                          std::uint32_t capacity) noexcept {
    // Only the record-header source works without a key; every other source reads by the key's
    // mode or level.
    const bool needs_key = table.source != EntrySource::media_record;
    if (needs_key && key == nullptr) {
        return 0;
    }
    // key is non-null here: only level_params sources set a required state, and they passed the
    // check above.
    if (table.required_state != 0 && key->state != table.required_state) {
        return 0;
    }
    if (image == nullptr) {
        return 0;
    }
    const int record = clip3FindMediumRecord(image, media_id);
    // The flags decide between the main file and the extra block, so a record whose flags cannot
    // be read fails the fetch.
    std::uint32_t flags = 0;
    if (record == 0 ||
        !clip3GetRecordField(image, record, layout::field_media_flags, nullptr, nullptr, &flags)) {
        return 0;
    }
    const std::uint32_t entry = entry_number(image, record, table, key);
    // Entry numbers count from 1, so 0 means the record names no table.
    if (entry == 0) {
        return 0;
    }
    std::size_t table_offset = 0;
    if (!clip3MediumSectionTable(image, media_id, flags, &table_offset)) {
        return 0;
    }
    const std::uint8_t* section_table = image + table_offset;
    // The count comes from the chosen table, so a medium with an extra block is checked against
    // its block's entry count; a slot with no entries fails before the file is opened.
    const int count = clip3SlotCount(section_table, table.slot);
    std::uint64_t section_offset = 0;
    if (count <= 0 ||
        !clip3MediumSectionFileOffset(image, media_id, table_offset, table.slot, &section_offset)) {
        return 0;
    }
    // The entry number is range-checked there against count, and the slot size bounds the walk
    // through the section.
    return clip3ReadTable(image, section_offset, clip3SlotSize(section_table, table.slot), count,
                          static_cast<int>(entry), output, capacity);
}

} // namespace

std::uint32_t clip3GetCsc1Table(const MediaDatabaseImage* image, std::uint16_t media_id,
                                const MediaModeKey* key, std::uint8_t* output,
                                std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, csc1, output, capacity);
}

std::uint32_t clip3GetCsc2Table(const MediaDatabaseImage* image, std::uint16_t media_id,
                                const MediaModeKey* key, std::uint8_t* output,
                                std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, csc2, output, capacity);
}

std::uint32_t clip3GetOutGammaTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                                    const MediaModeKey* key, std::uint8_t* output,
                                    std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, outgamma, output, capacity);
}

std::uint32_t clip3GetIndexTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                                 const MediaModeKey* key, std::uint8_t* output,
                                 std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, index_table, output, capacity);
}

std::uint32_t clip3GetTable12(const MediaDatabaseImage* image, std::uint16_t media_id,
                              const MediaModeKey* key, std::uint8_t* output,
                              std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, table12, output, capacity);
}

std::uint32_t clip3GetEdTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                              const MediaModeKey* key, std::uint8_t* output,
                              std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, ed, output, capacity);
}

std::uint32_t clip3GetTable10(const MediaDatabaseImage* image, std::uint16_t media_id,
                              const MediaModeKey* key, std::uint8_t* output,
                              std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, table10, output, capacity);
}

std::uint32_t clip3GetResoParamTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                                     const MediaModeKey* key, std::uint8_t* output,
                                     std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, resoparam, output, capacity);
}

std::uint32_t clip3GetTable7(const MediaDatabaseImage* image, std::uint16_t media_id,
                             const MediaModeKey* key, std::uint8_t* output,
                             std::uint32_t capacity) noexcept {
    return fetch_table(image, media_id, key, table7, output, capacity);
}

std::uint32_t clip3GetTable11(const MediaDatabaseImage* image, std::uint16_t media_id,
                              std::uint8_t* output, std::uint32_t capacity) noexcept {
    // No key: the entry number comes from the record header alone.
    return fetch_table(image, media_id, nullptr, table11, output, capacity);
}

std::uint32_t clip3GetInGammaTable(const MediaDatabaseImage* image, std::uint8_t* output,
                                   std::uint32_t capacity) noexcept {
    if (image == nullptr) {
        return 0;
    }
    // Reads the main table directly, with no medium or flags, so the result is the same for every
    // medium.
    const std::uint8_t* main_table = clip3MainSectionTable(image);
    const int count = clip3SlotCount(main_table, layout::ingamma_slot);
    if (count <= 0) {
        return 0;
    }
    // The main table sits at section_table_file_offset in the file; as slot 14 follows section 2,
    // the packed section's file size is used for it.
    const std::uint64_t section_offset =
        clip3SectionFileOffset(main_table, layout::ingamma_slot, layout::section_table_file_offset,
                               layout::file_offset_from_image);
    return clip3ReadTable(image, section_offset, clip3SlotSize(main_table, layout::ingamma_slot),
                          count, 1, output, capacity);
}
