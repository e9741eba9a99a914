/*
 * Decodes a media record's run-length-coded body into a buffer of its own and locates blocks
 * inside it. The fixed header is copied raw and the rest is expanded by clip3RleDecode, and every
 * read then goes through holds(). Lookups chain: the selected priority picks the priority entry in
 * force, the mode block lies inside that entry, and the level parameters or tables lie inside the
 * mode block. The image-level readers each decode a fresh Clip3RecordBody, walk that chain and
 * read one sized value.
 */
#include "media_database/clip3_record_body.h"

#include "media_database/clip3_bytes.h"
#include "media_database/clip3_layout.h"
#include "media_database/clip3_record_codec.h"
#include "media_database/clip3_records.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

namespace layout = clip3_layout;

// The accepted entry offsets; any other offset is rejected before the record is decoded.
bool is_priority_field(std::size_t field) noexcept {
    switch (field) {
    case layout::entry_key:
    case layout::entry_flags:
    case layout::entry_mode_mask:
    case layout::entry_default_mode:
    case layout::entry_default_2:
    case layout::entry_default_3:
    case 16:
    case layout::entry_table7_mode1:
    case 28:
    case layout::entry_table7_mode2:
    case 40:
    case layout::entry_table7_mode4:
        return true;
    default:
        return false;
    }
}

// A u16 is widened into the u32 output so callers take one type.
bool read_sized(const Clip3RecordBody& record, std::size_t offset, bool wide,
                std::uint32_t* value) noexcept {
    if (wide) {
        return record.read_u32(offset, value);
    }
    std::uint16_t narrow = 0;
    if (!record.read_u16(offset, &narrow)) {
        return false;
    }
    *value = narrow;
    return true;
}

// Shared by the parameter and table lookups: the level bit must be set in the mode block's level
// mask, and with level index i the result is block + first + i * stride.
bool level_offset(const Clip3RecordBody& record, unsigned mode, unsigned level, std::size_t first,
                  std::size_t stride, std::size_t* offset) noexcept {
    const int index = layout::level_index(level);
    std::size_t block = 0;
    std::uint16_t levels = 0;
    if (index < 0 || !clip3ModeBlockOffset(record, mode, &block) ||
        !record.read_u16(block + layout::mode_level_mask, &levels) || (levels & level) == 0) {
        return false;
    }
    *offset = block + first + index * stride;
    return true;
}

} // namespace

bool Clip3RecordBody::decode(const MediaDatabaseImage* image, int record) noexcept {
    // Cleared first so a failed decode leaves an empty body on which every sized read fails.
    bytes_.reset();
    size_ = 0;
    const std::size_t offset = clip3RecordImageOffset(image, record);
    if (offset == 0) {
        return false;
    }
    const std::uint8_t* packed = image + offset;
    const std::uint32_t packed_size = clip3_bytes::read_u32(packed + layout::packed_record_size);
    const std::uint32_t record_size =
        clip3_bytes::read_u32(packed + layout::packed_record_unpacked_size);
    // The offset came from the cursor, which accepted only packed sizes of at least
    // record_header_size, so packed_size - record_header_size below cannot wrap; this check guards
    // the unpacked size.
    if (record_size < layout::record_header_size) {
        return false;
    }
    // Value-initialised, so bytes the code does not reach stay zero.
    bytes_.reset(new (std::nothrow) std::uint8_t[record_size]());
    if (bytes_ == nullptr) {
        errno = ENOMEM;
        return false;
    }
    // The fixed header is stored uncompressed ahead of the code; only the bytes after it are
    // run-length coded.
    std::memcpy(bytes_.get(), packed + layout::packed_record_header, layout::record_header_size);
    if (!clip3RleDecode(
            packed + layout::packed_record_code, packed_size - layout::record_header_size,
            bytes_.get() + layout::record_header_size, record_size - layout::record_header_size)) {
        bytes_.reset();
        return false;
    }
    // size_ is set only on success, so holds() never admits bytes of a half-built body.
    size_ = record_size;
    return true;
}

// holds() compares count with size_ - offset rather than adding, so a huge offset cannot wrap past
// the bound.
bool Clip3RecordBody::read_u16(std::size_t offset, std::uint16_t* value) const noexcept {
    if (!holds(offset, 2)) {
        return false;
    }
    *value = clip3_bytes::read_u16(bytes_.get() + offset);
    return true;
}

bool Clip3RecordBody::read_u32(std::size_t offset, std::uint32_t* value) const noexcept {
    if (!holds(offset, 4)) {
        return false;
    }
    *value = clip3_bytes::read_u32(bytes_.get() + offset);
    return true;
}

bool Clip3RecordBody::read_bytes(std::size_t offset, std::size_t count,
                                 std::uint8_t* out) const noexcept {
    if (!holds(offset, count)) {
        return false;
    }
    std::memcpy(out, bytes_.get() + offset, count);
    return true;
}

int clip3FindPriorityEntry(const Clip3RecordBody& record, std::uint32_t* offset) noexcept {
    std::uint16_t count = 0;
    std::uint32_t selected = 0;
    if (offset == nullptr || !record.read_u16(layout::field_priority_count, &count) ||
        !record.read_u32(layout::field_selected_priority, &selected)) {
        return 0;
    }
    // With zero or one entry, entry 0 is in force without reading its key, even when count is 0.
    if (count <= 1) {
        *offset = 0;
        return 1;
    }
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const std::uint32_t relative = entry * layout::priority_entry_size;
        std::uint32_t key = 0;
        if (!record.read_u32(layout::priority_entries_offset + relative + layout::entry_key,
                             &key)) {
            return 0;
        }
        // Keys are compared with the whole selected value; when no key matches, the lookup fails,
        // and so does every mode and level query on this record.
        if (key == selected) {
            *offset = relative;
            return 1;
        }
    }
    return 0;
}

bool clip3PriorityEntryOffset(const Clip3RecordBody& record, std::size_t* offset) noexcept {
    std::uint32_t relative = 0;
    if (!clip3FindPriorityEntry(record, &relative)) {
        return false;
    }
    *offset = layout::priority_entries_offset + relative;
    return true;
}

bool clip3ModeBlockOffset(const Clip3RecordBody& record, unsigned mode,
                          std::size_t* offset) noexcept {
    const int index = layout::mode_index(mode);
    std::size_t entry = 0;
    std::uint16_t modes = 0;
    if (index < 0 || !clip3PriorityEntryOffset(record, &entry) ||
        !record.read_u16(entry + layout::entry_mode_mask, &modes) || (modes & mode) == 0) {
        return false;
    }
    *offset = entry + layout::mode_blocks_offset + index * layout::mode_block_size;
    return true;
}

bool clip3LevelParamsOffset(const Clip3RecordBody& record, unsigned mode, unsigned level,
                            std::size_t* offset) noexcept {
    return level_offset(record, mode, level, layout::level_params_offset, layout::level_params_size,
                        offset);
}

bool clip3LevelTablesOffset(const Clip3RecordBody& record, unsigned mode, unsigned level,
                            std::size_t* offset) noexcept {
    return level_offset(record, mode, level, layout::level_tables_offset, layout::level_tables_size,
                        offset);
}

int clip3ReadPriorityField(const MediaDatabaseImage* image, int record, std::size_t field,
                           std::uint32_t* value) noexcept {
    Clip3RecordBody body;
    std::size_t entry = 0;
    if (value == nullptr || !is_priority_field(field) || !body.decode(image, record) ||
        !clip3PriorityEntryOffset(body, &entry)) {
        return 0;
    }
    // Only the key and flags are u32; the other accepted offsets are read as u16.
    const bool wide = field == layout::entry_key || field == layout::entry_flags;
    return read_sized(body, entry + field, wide, value) ? 1 : 0;
}

std::uint16_t clip3ReadLevelMask(const MediaDatabaseImage* image, int record,
                                 unsigned mode) noexcept {
    Clip3RecordBody body;
    std::size_t block = 0;
    std::uint16_t levels = 0;
    if (!body.decode(image, record) || !clip3ModeBlockOffset(body, mode, &block) ||
        !body.read_u16(block + layout::mode_level_mask, &levels)) {
        return 0;
    }
    return levels;
}

int clip3ReadLevelParam(const MediaDatabaseImage* image, int record, unsigned mode, unsigned level,
                        std::size_t field, std::uint32_t* value) noexcept {
    // Field 22 passes as a u16 and field 24 as a u32, while 26 is even but not a multiple of 4
    // above the u16 range, so it is rejected.
    const bool narrow = field % 2 == 0 && field <= layout::params_last_u16;
    const bool wide =
        field % 4 == 0 && field > layout::params_last_u16 && field <= layout::params_last_u32;
    Clip3RecordBody body;
    std::size_t params = 0;
    if (value == nullptr || !(narrow || wide) || !body.decode(image, record) ||
        !clip3LevelParamsOffset(body, mode, level, &params)) {
        return 0;
    }
    return read_sized(body, params + field, wide, value) ? 1 : 0;
}

std::uint16_t clip3ReadLevelState(const MediaDatabaseImage* image, int record, unsigned mode,
                                  unsigned level) noexcept {
    std::uint16_t state = 0;
    // A stored state of 0 cannot be told apart from a failed read.
    return clip3ReadLevelTableIndex(image, record, mode, level, layout::tables_print_state, &state)
               ? state
               : 0;
}

int clip3ReadLevelTableIndex(const MediaDatabaseImage* image, int record, unsigned mode,
                             unsigned level, std::size_t field, std::uint16_t* value) noexcept {
    Clip3RecordBody body;
    std::size_t tables = 0;
    // Odd offsets and offsets outside the table range fail before any decoding.
    if (value == nullptr || field % 2 != 0 || field < layout::tables_print_state ||
        field > layout::tables_last_field || !body.decode(image, record) ||
        !clip3LevelTablesOffset(body, mode, level, &tables)) {
        return 0;
    }
    return body.read_u16(tables + field, value) ? 1 : 0;
}
