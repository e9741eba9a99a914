/*
 * Walks the packed media records of the image's records section and reads or writes their fixed
 * headers in place. Each record's fixed header is stored uncompressed, so header fields are read
 * and written straight in the image without decoding; only names need the body decoded.
 * Clip3RecordCursor steps from one packed record to the next by its stored size, checking each
 * step against the section end. Every lookup by number or media id rescans from the first record.
 */
#include "media_database/clip3_records.h"

#include "media_database/clip3_bytes.h"
#include "media_database/clip3_layout.h"
#include "media_database/clip3_record_body.h"
#include "media_database/clip3_sections.h"

#include <cstring>

namespace {

namespace layout = clip3_layout;
using clip3_bytes::read_u16;
using clip3_bytes::read_u32;

// Width in bytes of a fixed-header field, 0 for an offset that names none.
std::size_t field_width(std::size_t field) noexcept {
    switch (field) {
    case layout::field_status:
    case layout::field_media_code1:
        return 1;
    case layout::field_media_id:
    case layout::field_media_code2:
    case layout::field_value14:
    case layout::field_source_mask:
    case layout::field_value18:
    case layout::field_value20:
    case layout::field_value22:
    case layout::field_table11_entry:
    case layout::field_value30:
    case layout::field_priority_count:
        return 2;
    case layout::field_media_flags:
    case layout::field_filter_mask:
    case layout::field_media_group:
    case layout::field_priority_mask:
    case layout::field_second_priority_mask:
    case layout::field_selected_priority:
        return 4;
    default:
        return 0;
    }
}

int read_name(const MediaDatabaseImage* image, int record, std::uint16_t index,
              std::uint8_t* out) noexcept {
    // Checked before decoding so a bad index costs no work.
    if (index >= layout::name_count) {
        return 0;
    }
    Clip3RecordBody body;
    if (!body.decode(image, record)) {
        return 0;
    }
    // Names are fixed name_size-byte slots, one after another from names_offset.
    return body.read_bytes(layout::names_offset + index * layout::name_size, layout::name_size, out)
               ? 1
               : 0;
}

} // namespace

int clip3RecordCount(const MediaDatabaseImage* image) noexcept {
    if (image == nullptr) {
        return 0;
    }
    const int count = clip3SlotCount(clip3MainSectionTable(image), layout::records_slot);
    // A negative slot count is treated as no records.
    return count > 0 ? count : 0;
}

Clip3RecordCursor::Clip3RecordCursor(const MediaDatabaseImage* image) noexcept : image_(image) {
    count_ = clip3RecordCount(image);
    if (count_ == 0) {
        return;
    }
    const std::uint8_t* table = clip3MainSectionTable(image);
    const std::size_t start =
        clip3SectionImageOffset(table, layout::records_slot, layout::image_section_table_offset);
    end_ = start + clip3SlotSize(table, layout::records_slot);
    // Records begin packed_records_offset bytes into the section; end_ bounds every step of
    // next().
    next_offset_ = start + layout::packed_records_offset;
}

bool Clip3RecordCursor::next() noexcept {
    // At least the packed header must remain before its size field is read; next_offset_ > end_ is
    // tested first so that end_ - next_offset_ cannot wrap.
    if (number_ >= count_ || next_offset_ > end_ ||
        end_ - next_offset_ < layout::packed_record_code) {
        return false;
    }
    const std::uint32_t packed = read_u32(image_ + next_offset_ + layout::packed_record_size);
    // The packed size must cover the fixed header and fit in what is left of the section, or else
    // the walk stops here rather than reading past the section.
    if (packed < layout::record_header_size ||
        packed > end_ - next_offset_ - layout::packed_record_header) {
        return false;
    }
    offset_ = next_offset_;
    // The next record starts right after this one's packed header and packed bytes.
    next_offset_ = offset_ + layout::packed_record_header + packed;
    ++number_;
    return true;
}

const std::uint8_t* Clip3RecordCursor::header() const noexcept {
    return image_ + offset_ + layout::packed_record_header;
}

std::uint16_t Clip3RecordCursor::media_id() const noexcept {
    return read_u16(header() + layout::field_media_id);
}

std::uint8_t Clip3RecordCursor::status() const noexcept {
    return header()[layout::field_status];
}

std::uint32_t Clip3RecordCursor::media_flags() const noexcept {
    return read_u32(header() + layout::field_media_flags);
}

std::size_t clip3RecordImageOffset(const MediaDatabaseImage* image, int record) noexcept {
    // Record numbers start at 1; 0 doubles as the not-found offset.
    if (record < 1) {
        return 0;
    }
    Clip3RecordCursor cursor(image);
    while (cursor.next()) {
        if (cursor.number() == record) {
            return cursor.offset();
        }
    }
    return 0;
}

int clip3GetRecordField(const MediaDatabaseImage* image, int record, std::size_t field,
                        std::uint8_t* byte_out, std::uint16_t* word_out,
                        std::uint32_t* long_out) noexcept {
    // For a name, word_out is an input (the name index), and byte_out receives the whole name_size
    // slot.
    if (field == layout::field_name) {
        if (byte_out == nullptr || word_out == nullptr) {
            return 0;
        }
        return read_name(image, record, *word_out, byte_out);
    }
    const std::size_t width = field_width(field);
    const std::size_t offset = clip3RecordImageOffset(image, record);
    // Offsets with no width are rejected here, so only known header fields are touched.
    if (width == 0 || offset == 0) {
        return 0;
    }
    const std::uint8_t* value = image + offset + layout::packed_record_header + field;
    switch (width) {
    case 1:
        if (byte_out == nullptr) {
            return 0;
        }
        *byte_out = *value;
        return 1;
    case 2:
        if (word_out == nullptr) {
            return 0;
        }
        *word_out = read_u16(value);
        return 1;
    default:
        if (long_out == nullptr) {
            return 0;
        }
        *long_out = read_u32(value);
        return 1;
    }
}

int clip3SetRecordField(MediaDatabaseImage* image, int record, std::size_t field,
                        std::uint8_t byte_value, std::uint16_t word_value,
                        std::uint32_t long_value) noexcept {
    const std::size_t width = field_width(field);
    const std::size_t offset = clip3RecordImageOffset(image, record);
    if (width == 0 || offset == 0) {
        return 0;
    }
    // Writes only the fixed header, so the packed size and coded body stay as they were; the
    // values given for the other widths are ignored.
    std::uint8_t* value = image + offset + layout::packed_record_header + field;
    switch (width) {
    case 1:
        *value = byte_value;
        break;
    case 2:
        clip3_bytes::write_u16(value, word_value);
        break;
    default:
        clip3_bytes::write_u32(value, long_value);
        break;
    }
    return 1;
}

std::uint16_t clip3VisibleRecordIndex(const MediaDatabaseImage* image, int n) noexcept {
    if (n < 1) {
        return 0;
    }
    int seen = 0;
    Clip3RecordCursor cursor(image);
    while (cursor.next()) {
        // n counts visible records (status 0) from 1; the return is the record number, so hidden
        // records before it make the two differ.
        if (cursor.status() == 0 && ++seen == n) {
            return static_cast<std::uint16_t>(cursor.number());
        }
    }
    return 0;
}

int clip3FindMediumRecord(const MediaDatabaseImage* image, std::uint16_t media_id) noexcept {
    Clip3RecordCursor cursor(image);
    while (cursor.next()) {
        // Hidden records are skipped, so after a filter the same id may resolve to a later visible
        // record or to none.
        if (cursor.media_id() == media_id && cursor.status() == 0) {
            return cursor.number();
        }
    }
    return 0;
}
