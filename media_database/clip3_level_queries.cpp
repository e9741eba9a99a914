/*
 * Answers questions about a medium's print modes and quality levels. Each query finds the medium's
 * record by id with clip3FindMediumRecord and reads one field through a helper: from its priority
 * entry, from a mode block, from the level parameters or from the level tables. Every query gives
 * 0 on failure, so a query that returns the value itself cannot tell a stored 0 from a failure.
 * Level entries 15 and 16 take one more step: a level-table field holds a 1-based entry number
 * into section 15 or 16 of the section table that clip3MediumSectionTable picks for the medium and
 * its flags.
 */
#include "media_database/clip3_bytes.h"
#include "media_database/clip3_layout.h"
#include "media_database/clip3_medium.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_record_body.h"
#include "media_database/clip3_records.h"
#include "media_database/clip3_sections.h"

#include <cstring>

namespace {

namespace layout = clip3_layout;

// A u32 of the level parameters of the medium's entry in force, for the
// key's mode and level.
std::uint16_t keyed_long(const MediaDatabaseImage* image, std::uint16_t id, const MediaModeKey* key,
                         std::size_t field, std::uint32_t* value) noexcept {
    // A null key gives 0 before any lookup is made.
    if (key == nullptr) {
        return 0;
    }
    return clip3ReadLevelParam(image, clip3FindMediumRecord(image, id), key->mode, key->level,
                               field, value);
}

// Returns the entry's first u32, and writes its second u32 and its 13 trailing bytes to second and
// bytes. Returns 0 on any failure, in which case the outputs are not written.
std::uint32_t level_entry(const MediaDatabaseImage* image, std::uint16_t id,
                          const MediaModeKey* key, std::size_t entry_field, int slot,
                          std::uint32_t* second, std::uint8_t bytes[13]) noexcept {
    const int record = clip3FindMediumRecord(image, id);
    std::uint32_t flags = 0;
    std::uint16_t entry = 0;
    std::size_t table_offset = 0;
    // The order matters: the flags are needed to choose the section table, and an entry number of
    // 0 means the level has no entry in the list.
    if (key == nullptr || second == nullptr || bytes == nullptr || record == 0 ||
        !clip3GetRecordField(image, record, layout::field_media_flags, nullptr, nullptr, &flags) ||
        !clip3ReadLevelTableIndex(image, record, key->mode, key->level, entry_field, &entry) ||
        entry == 0 || !clip3MediumSectionTable(image, id, flags, &table_offset)) {
        return 0;
    }
    const std::uint8_t* table = image + table_offset;
    // Entry numbers count from 1. Example: entry 3 gives end = 4 + 21 * 3 = 67, so the entry
    // occupies bytes 46 to 66 of the section, and the section must be at least 67 bytes.
    const std::size_t end = layout::level_list_entries_offset + layout::level_entry_size * entry;
    // A section with no entries is refused even when its byte size would be large enough.
    if (clip3SlotCount(table, slot) == 0 || clip3SlotSize(table, slot) < end) {
        return 0;
    }
    // The entry begins one entry size before end, counted from the section's start in the image.
    const std::uint8_t* found =
        image + clip3SectionImageOffset(table, slot, table_offset) + end - layout::level_entry_size;
    *second = clip3_bytes::read_u32(found + layout::level_entry_second_offset);
    std::memcpy(bytes, found + layout::level_entry_bytes_offset, layout::level_entry_bytes_size);
    return clip3_bytes::read_u32(found + layout::level_entry_value_offset);
}

} // namespace

// The priority field read into 32 bits is cut to its low 16 bits; a failed read gives 0, the same
// as no modes.
std::uint16_t clip3GetModeMask(const MediaDatabaseImage* image, std::uint16_t id) noexcept {
    std::uint32_t modes = 0;
    return clip3ReadPriorityField(image, clip3FindMediumRecord(image, id), layout::entry_mode_mask,
                                  &modes)
               ? static_cast<std::uint16_t>(modes)
               : 0;
}

std::uint16_t clip3GetLevelMask(const MediaDatabaseImage* image, std::uint16_t id,
                                std::uint16_t mode) noexcept {
    return clip3ReadLevelMask(image, clip3FindMediumRecord(image, id), mode);
}

std::uint16_t clip3GetModeLevelState(const MediaDatabaseImage* image, std::uint16_t id,
                                     std::uint16_t mode, std::uint16_t level) noexcept {
    return clip3ReadLevelState(image, clip3FindMediumRecord(image, id), mode, level);
}

// Decodes the medium's packed record body and reads six u16 values from the level parameters, at
// offsets 2, 4 and so on up to 12. If a read fails part way, params keeps the values that were
// already written and 0 is returned.
std::uint16_t clip3GetPrintParams(const MediaDatabaseImage* image, std::uint16_t id,
                                  std::uint16_t mode, std::uint16_t level,
                                  std::uint16_t params[6]) noexcept {
    Clip3RecordBody body;
    std::size_t offset = 0;
    if (params == nullptr || !clip3DecodeMedium(image, id, &body) ||
        !clip3LevelParamsOffset(body, mode, level, &offset)) {
        return 0;
    }
    for (int i = 0; i < layout::print_param_count; ++i) {
        if (!body.read_u16(offset + layout::params_print_params + 2 * i, &params[i])) {
            return 0;
        }
    }
    return 1;
}

// The parameter is read as 32 bits and cut to 16 bits. value is written only on success, and the
// result is 1.
std::uint16_t clip3GetLevelParam20(const MediaDatabaseImage* image, std::uint16_t id,
                                   std::uint16_t mode, std::uint16_t level,
                                   std::uint16_t* value) noexcept {
    std::uint32_t read = 0;
    if (value == nullptr || !clip3ReadLevelParam(image, clip3FindMediumRecord(image, id), mode,
                                                 level, layout::params_value20, &read)) {
        return 0;
    }
    *value = static_cast<std::uint16_t>(read);
    return 1;
}

// Unlike the reader above, this one returns the value itself, so a stored 0 and a failure look the
// same.
std::uint16_t clip3GetLevelParam22(const MediaDatabaseImage* image, std::uint16_t id,
                                   std::uint16_t mode, std::uint16_t level) noexcept {
    std::uint32_t value = 0;
    return clip3ReadLevelParam(image, clip3FindMediumRecord(image, id), mode, level,
                               layout::params_value22, &value)
               ? static_cast<std::uint16_t>(value)
               : 0;
}

// This reader and the ones below differ only in the level-parameter offset: 24, 28, 32, 36, 40, 44
// and 48. All of them take the mode and level from key.
std::uint16_t clip3PreprocHint(const MediaDatabaseImage* image, std::uint16_t id,
                               const MediaModeKey* key, std::uint32_t* hint) noexcept {
    return keyed_long(image, id, key, layout::params_preproc_hint, hint);
}

std::uint16_t clip3Csc1Hint(const MediaDatabaseImage* image, std::uint16_t id,
                            const MediaModeKey* key, std::uint32_t* hint) noexcept {
    return keyed_long(image, id, key, layout::params_csc1_hint, hint);
}

std::uint16_t clip3GetLevelParam38(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept {
    return keyed_long(image, id, key, layout::params_value38, value);
}

std::uint16_t clip3GetLevelParam42(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept {
    return keyed_long(image, id, key, layout::params_value42, value);
}

std::uint16_t clip3GetLevelParam46(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept {
    return keyed_long(image, id, key, layout::params_value46, value);
}

std::uint16_t clip3GetLevelParam50(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept {
    return keyed_long(image, id, key, layout::params_value50, value);
}

std::uint16_t clip3GetLevelParam54(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept {
    return keyed_long(image, id, key, layout::params_value54, value);
}

// Selector 1 reads the level-table value at 16 and selector 2 the one at 18; any other selector,
// or a null key, gives 0.
std::uint16_t clip3GetLevelTableParam(const MediaDatabaseImage* image, std::uint16_t id,
                                      int selector, const MediaModeKey* key) noexcept {
    if (key == nullptr || (selector != 1 && selector != 2)) {
        return 0;
    }
    const std::size_t field = selector == 1 ? layout::tables_value16 : layout::tables_value18;
    std::uint16_t value = 0;
    return clip3ReadLevelTableIndex(image, clip3FindMediumRecord(image, id), key->mode, key->level,
                                    field, &value)
               ? value
               : 0;
}

// The level tables hold the entry number at 8 for section 15 and at 10 for section 16.
std::uint32_t clip3GetLevelEntry15(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* second,
                                   std::uint8_t bytes[13]) noexcept {
    return level_entry(image, id, key, layout::tables_level_list_15_entry,
                       layout::level_list_15_slot, second, bytes);
}

std::uint32_t clip3GetLevelEntry16(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* second,
                                   std::uint8_t bytes[13]) noexcept {
    return level_entry(image, id, key, layout::tables_level_list_16_entry,
                       layout::level_list_16_slot, second, bytes);
}
