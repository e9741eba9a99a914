/*
 * Answers per-medium queries on a loaded database image. Each query finds the medium's record by
 * id and reads one field through the record helpers, returning 0 when the record or field cannot
 * be read. Name lookups take two steps: read_name first maps a two-letter language code to its
 * index in the medium's language section, then reads the name slot at that index.
 */
#include "media_database/clip3_layout.h"
#include "media_database/clip3_medium.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_records.h"
#include "media_database/clip3_sections.h"

#include <cstring>

namespace {

namespace layout = clip3_layout;

// Passed through unchanged by the name getters, so callers can tell an unknown language from a
// read failure, which gives 0.
constexpr std::uint16_t language_missing = 65535;

// Index of the language in the medium's language list: 0 to 19, or
// language_missing; -1 when the list cannot be used.
int language_index(const MediaDatabaseImage* image, std::uint16_t id, std::uint32_t flags,
                   const char* language) noexcept {
    std::size_t table_offset = 0;
    // The section table's location depends on the medium's flags, which is why read_name fetches
    // the flags before calling here.
    if (!clip3MediumSectionTable(image, id, flags, &table_offset)) {
        return -1;
    }
    const std::uint8_t* table = image + table_offset;
    // A missing language section, or one of an unexpected size, makes the whole list unusable
    // rather than merely empty.
    if (clip3SlotCount(table, layout::language_slot) == 0 ||
        clip3SlotSize(table, layout::language_slot) != layout::language_section_size) {
        return -1;
    }
    const std::uint8_t* codes =
        image + clip3SectionImageOffset(table, layout::language_slot, table_offset) +
        layout::language_codes_offset;
    for (int i = 0; i < layout::name_count; ++i) {
        const char code[3] = {static_cast<char>(codes[2 * i]), static_cast<char>(codes[2 * i + 1]),
                              '\0'};
        // Each code is two raw bytes made into a C string, so only a language string of exactly
        // those two characters matches.
        if (std::strcmp(code, language) == 0) {
            return i;
        }
    }
    return language_missing;
}

// Reads the 64-byte name slot; returns the name's length, 65535 or 0.
std::uint16_t read_name(const MediaDatabaseImage* image, std::uint16_t id, const char* language,
                        std::uint8_t slot[64]) noexcept {
    const int record = clip3FindMediumRecord(image, id);
    std::uint32_t flags = 0;
    // A zero record means the id is not in the database.
    if (language == nullptr || record == 0 ||
        !clip3GetRecordField(image, record, layout::field_media_flags, nullptr, nullptr, &flags)) {
        return 0;
    }
    const int index = language_index(image, id, flags, language);
    if (index < 0) {
        return 0;
    }
    if (index == language_missing) {
        return language_missing;
    }
    auto name_index = static_cast<std::uint16_t>(index);
    // The language index goes in through the word argument and selects which of the record's name
    // slots is copied into slot.
    if (!clip3GetRecordField(image, record, layout::field_name, slot, &name_index, nullptr)) {
        return 0;
    }
    std::size_t length = 0;
    // The length stops at the first zero byte, or at name_size when the slot has no terminator. An
    // empty name therefore returns 0, the same value as a failure.
    while (length < layout::name_size && slot[length] != 0) {
        ++length;
    }
    return static_cast<std::uint16_t>(length);
}

std::uint16_t medium_word(const MediaDatabaseImage* image, std::uint16_t id,
                          std::size_t field) noexcept {
    std::uint16_t value = 0;
    // A failed read and a stored zero both give 0.
    return clip3ReadMediumWord(image, id, field, &value) ? value : 0;
}

} // namespace

std::uint16_t clip3GetMediaCodes(const MediaDatabaseImage* image, std::uint16_t id,
                                 std::uint16_t codes[2]) noexcept {
    if (image == nullptr || codes == nullptr) {
        return 0;
    }
    // Clearing codes[0] first means a failed first read leaves it 0. If only the second read
    // fails, codes[0] keeps code1 and codes[1] is left untouched.
    codes[0] = 0;
    std::uint8_t code1 = 0;
    std::uint16_t code2 = 0;
    if (!clip3ReadMediumByte(image, id, layout::field_media_code1, &code1)) {
        return 0;
    }
    codes[0] = code1;
    if (!clip3ReadMediumWord(image, id, layout::field_media_code2, &code2)) {
        return 0;
    }
    codes[1] = code2;
    return 1;
}

std::uint16_t clip3GetMediaName(const MediaDatabaseImage* image, std::uint16_t id,
                                const char* language, char name[64]) noexcept {
    if (name == nullptr) {
        return 0;
    }
    std::uint8_t slot[layout::name_size];
    const std::uint16_t result = read_name(image, id, language, slot);
    if (result != 0 && result != language_missing) {
        // The whole 64-byte slot is copied, including any bytes after the terminator. When the
        // name fills the slot, name gets no terminator. On 0 or language_missing, name is not
        // written.
        std::memcpy(name, slot, sizeof slot);
    }
    return result;
}

std::uint16_t clip3GetMediaNameBounded(const MediaDatabaseImage* image, std::uint16_t id,
                                       const char* language, char* name,
                                       std::size_t capacity) noexcept {
    if (name == nullptr || capacity == 0) {
        return 0;
    }
    // With a nonzero capacity, name holds a valid empty string even when the lookup fails.
    name[0] = '\0';
    std::uint8_t slot[layout::name_size];
    const std::uint16_t result = read_name(image, id, language, slot);
    if (result != 0 && result != language_missing) {
        // Keeps one byte for the terminator. For a length of 10 and a capacity of 4, three bytes
        // are copied and name[3] is set to 0. The full length is still returned, so a result of
        // capacity or more shows truncation.
        const std::size_t copied = result < capacity ? result : capacity - 1;
        std::memcpy(name, slot, copied);
        name[copied] = '\0';
    }
    return result;
}

std::uint16_t clip3GetMediaFlags(const MediaDatabaseImage* image, std::uint16_t id,
                                 std::uint32_t* flags) noexcept {
    // Unlike the word getters, this returns a 1 or 0 status and writes the value through flags.
    return flags != nullptr && clip3ReadMediumLong(image, id, layout::field_media_flags, flags) ? 1
                                                                                                : 0;
}

std::uint16_t clip3GetMediaSourceMask(const MediaDatabaseImage* image, std::uint16_t id,
                                      int selector) noexcept {
    // Only selectors 0 and 1 read a field; any other selector returns 0.
    switch (selector) {
    case 0:
        return medium_word(image, id, layout::field_value14);
    case 1:
        return medium_word(image, id, layout::field_source_mask);
    default:
        return 0;
    }
}

std::uint16_t clip3GetMediaValue18(const MediaDatabaseImage* image, std::uint16_t id,
                                   int selector) noexcept {
    switch (selector) {
    case 0:
        return medium_word(image, id, layout::field_value18);
    case 1:
        return medium_word(image, id, layout::field_value20);
    default:
        return 0;
    }
}

std::uint16_t clip3GetMediaValue22(const MediaDatabaseImage* image, std::uint16_t id) noexcept {
    return medium_word(image, id, layout::field_value22);
}

std::uint32_t clip3GetMediaGroup(const MediaDatabaseImage* image, std::uint16_t id) noexcept {
    std::uint32_t group = 0;
    // A group of 0 cannot be told apart from a failed read.
    return clip3ReadMediumLong(image, id, layout::field_media_group, &group) ? group : 0;
}

std::uint16_t clip3GetMediaValue30(const MediaDatabaseImage* image, std::uint16_t id,
                                   std::uint16_t* value) noexcept {
    return value != nullptr && clip3ReadMediumWord(image, id, layout::field_value30, value) ? 1 : 0;
}
