/*
 * Builds the in-memory image from a file in one walk that can either count or fill. When
 * ImageWriter has no buffer it only advances its position, so a call with a null buffer returns
 * the size that a fill would need. The image holds, in order: the header, the main section table,
 * section 1, section 2 with each record's body run-length coded, the other stored sections, each
 * extra block's head and stored sections, and finally the path with a zero byte. Loader checks
 * each table before copying from it and stops at the first failure, keeping its Clip3LoadError.
 * The number of extra blocks is learned while the records are packed, so the records must be
 * loaded before the blocks.
 */
#include "media_database/clip3_loader.h"

#include "media_database/clip3_bytes.h"
#include "media_database/clip3_file.h"
#include "media_database/clip3_header_texts.h"
#include "media_database/clip3_layout.h"
#include "media_database/clip3_record_codec.h"
#include "media_database/clip3_sections.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

namespace layout = clip3_layout;
using clip3_bytes::read_u16;
using clip3_bytes::read_u32;
using clip3_bytes::write_u32;

// A section table as read from the file, with each slot's file position.
class SectionTable {
  public:
    // raw is not copied: the bytes it points to must outlive the table.
    SectionTable(const std::uint8_t* raw, std::uint64_t table_file_offset) noexcept
        : raw_(raw), table_file_offset_(table_file_offset) {}

    std::int16_t count(int slot) const noexcept { return clip3SlotCount(raw_, slot); }
    std::uint32_t size(int slot) const noexcept { return clip3SlotSize(raw_, slot); }
    std::uint64_t file_offset(int slot) const noexcept {
        return clip3SectionFileOffset(raw_, slot, table_file_offset_,
                                      layout::file_offset_from_table);
    }
    // Sum of the sizes of slots first..last, without wrapping.
    std::uint64_t total(int first, int last) const noexcept {
        // The sum is 64-bit, so at most 28 u32 sizes can never wrap it.
        std::uint64_t sum = 0;
        for (int slot = first; slot <= last; ++slot) {
            sum += size(slot);
        }
        return sum;
    }

  private:
    const std::uint8_t* raw_;
    std::uint64_t table_file_offset_;
};

// Where the image goes. Without an output it only counts, so the size query
// and the fill walk the file by the same code.
class ImageWriter {
  public:
    // When only counting, capacity is the largest u64, so reserve refuses only a count that would
    // wrap the position.
    ImageWriter(std::uint8_t* out, std::size_t capacity) noexcept
        : out_(out),
          capacity_(out == nullptr ? std::numeric_limits<std::uint64_t>::max() : capacity) {}

    bool filling() const noexcept { return out_ != nullptr; }
    std::uint64_t position() const noexcept { return position_; }
    // Room for count more bytes at the current position; the returned pointer
    // is null when only counting.
    bool reserve(std::uint64_t count, std::uint8_t** where) noexcept {
        // Writing the test as count > capacity - position avoids overflow and keeps the position
        // from ever passing the capacity.
        if (count > capacity_ - position_) {
            return false;
        }
        *where = out_ == nullptr ? nullptr : out_ + position_;
        position_ += count;
        return true;
    }
    // Valid only when filling; it is used to patch bytes that were written earlier.
    std::uint8_t* at(std::uint64_t position) const noexcept { return out_ + position; }

  private:
    std::uint8_t* out_;
    std::uint64_t capacity_;
    std::uint64_t position_ = 0;
};

class Loader {
  public:
    Loader(const Clip3File& file, ImageWriter& image) noexcept : file_(file), image_(image) {}

    Clip3LoadError error() const noexcept { return error_; }
    bool load(const char* path) noexcept;

  private:
    // Records why the load failed and returns false, so every check can end with return fail(...).
    bool fail(Clip3LoadError error) noexcept {
        error_ = error;
        return false;
    }
    bool reserve(std::uint64_t count, std::uint8_t** where) noexcept {
        if (!image_.reserve(count, where)) {
            // Running out of room means a full buffer when filling and a size past the counter's
            // range when only counting.
            return fail(image_.filling() ? Clip3LoadError::buffer_too_small
                                         : Clip3LoadError::image_too_large);
        }
        return true;
    }
    bool read(std::uint64_t offset, void* out, std::size_t count) noexcept {
        return file_.read_at(offset, out, count) || fail(Clip3LoadError::read_failed);
    }

    bool load_header() noexcept;
    bool check_required_sections(const SectionTable& table) noexcept;
    bool check_main_table(const SectionTable& table) noexcept;
    bool check_block_table(const SectionTable& table, std::uint32_t block_size) noexcept;
    bool copy_from_file(std::uint64_t offset, std::uint64_t count) noexcept;
    bool copy_stored_sections(const SectionTable& table, std::size_t first) noexcept;
    bool pack_records(const SectionTable& table) noexcept;
    bool pack_record(std::uint64_t offset, std::uint32_t record_size) noexcept;
    void note_run(const std::uint8_t* header) noexcept;
    bool load_blocks(std::uint64_t first_block_offset) noexcept;
    bool load_path(const char* path) noexcept;

    const Clip3File& file_;
    ImageWriter& image_;
    Clip3LoadError error_ = Clip3LoadError::none;
    // It starts at 0, so a first record with id 0 and the extra-block flag does not start a run.
    std::uint16_t previous_id_ = 0;
    std::uint32_t block_count_ = 0;
};

bool Loader::load(const char* path) noexcept {
    if (!load_header()) {
        return false;
    }
    // The file must hold at least the 32-byte header and the 224-byte table, 256 bytes in all.
    if (file_.size() < layout::first_section_file_offset) {
        return fail(Clip3LoadError::short_section_table);
    }
    std::uint8_t raw_table[layout::section_table_size];
    if (!read(layout::section_table_file_offset, raw_table, sizeof raw_table)) {
        return false;
    }
    const SectionTable table(raw_table, layout::section_table_file_offset);
    if (!check_main_table(table)) {
        return false;
    }
    // The table is copied unchanged; packing later overwrites section 2's size in this copy.
    std::uint8_t* table_out = nullptr;
    if (!reserve(sizeof raw_table, &table_out)) {
        return false;
    }
    if (table_out != nullptr) {
        std::memcpy(table_out, raw_table, sizeof raw_table);
    }
    // Section 1 comes first, then section 2 is packed, then the rest of the stored order (17, 18,
    // 13, 15, 16 and 19) is copied.
    if (!copy_from_file(table.file_offset(1), table.size(1)) || !pack_records(table) ||
        !copy_stored_sections(table, 2)) {
        return false;
    }
    const std::uint64_t language_end =
        table.file_offset(layout::language_slot) + table.size(layout::language_slot);
    // The path goes last, after every block, so the image ends with it.
    return load_blocks(language_end) && load_path(path);
}

bool Loader::load_header() noexcept {
    if (file_.size() < layout::header_size) {
        return fail(Clip3LoadError::short_header);
    }
    std::uint8_t header[layout::header_size];
    if (!read(0, header, sizeof header)) {
        return false;
    }
    // Only the first five bytes are compared as the magic; the format version is checked
    // separately at offset 9.
    if (std::memcmp(header, layout::magic, layout::magic_size) != 0) {
        return fail(Clip3LoadError::bad_magic);
    }
    if (std::memcmp(header + layout::format_version_offset, layout::format_version,
                    layout::format_version_size) != 0) {
        return fail(Clip3LoadError::bad_format_version);
    }
    // The header is copied into the image unchanged, first of all.
    std::uint8_t* out = nullptr;
    if (!reserve(sizeof header, &out)) {
        return false;
    }
    if (out != nullptr) {
        std::memcpy(out, header, sizeof header);
    }
    return true;
}

bool Loader::check_required_sections(const SectionTable& table) noexcept {
    // Every kept section except section 2 must be non-empty, and the language list must be exactly
    // 44 bytes.
    for (const int slot : layout::required_slots) {
        if (table.size(slot) == 0) {
            return fail(Clip3LoadError::required_section_empty);
        }
    }
    if (table.size(layout::language_slot) != layout::language_section_size) {
        return fail(Clip3LoadError::language_list_size);
    }
    return true;
}

bool Loader::check_main_table(const SectionTable& table) noexcept {
    // The extra blocks are looked for where the language list ends and the
    // tables are read where section 28 begins: both agree only when the
    // sections between them are empty.
    for (int slot = layout::first_reserved_slot; slot <= layout::last_reserved_slot; ++slot) {
        if (table.size(slot) != 0) {
            return fail(Clip3LoadError::reserved_section_not_empty);
        }
    }
    if (table.file_offset(layout::extra_blocks_slot) > file_.size()) {
        return fail(Clip3LoadError::sections_outside_file);
    }
    if (!check_required_sections(table)) {
        return false;
    }
    const std::uint32_t records_size = table.size(layout::records_slot);
    // A non-empty record section must at least hold its 4 carried bytes, and a table that counts
    // records cannot give them an empty section.
    if (records_size > 0 && records_size < layout::records_carried_size) {
        return fail(Clip3LoadError::record_section_too_small);
    }
    if (table.count(layout::records_slot) > 0 && records_size == 0) {
        return fail(Clip3LoadError::record_section_too_small);
    }
    return true;
}

bool Loader::check_block_table(const SectionTable& table, std::uint32_t block_size) noexcept {
    // Extra blocks have no records of their own, so their section 2 must be empty.
    if (table.size(layout::records_slot) != 0) {
        return fail(Clip3LoadError::extra_block_has_records);
    }
    // The caller has already ensured block_size is at least 224, so this subtraction cannot wrap.
    // Example: block_size 300 leaves 76 bytes for slots 1 to 19.
    if (table.total(1, layout::block_last_placed_slot) > block_size - layout::section_table_size) {
        return fail(Clip3LoadError::extra_block_sections_outside);
    }
    return check_required_sections(table);
}

bool Loader::copy_from_file(std::uint64_t offset, std::uint64_t count) noexcept {
    std::uint8_t* out = nullptr;
    if (!reserve(count, &out)) {
        return false;
    }
    // When only counting, nothing is read: the size query reads section contents only where
    // packing needs them.
    return out == nullptr || read(offset, out, static_cast<std::size_t>(count));
}

// Copies the stored sections from the given place in the stored order on
// (section 2 excluded, which is packed).
bool Loader::copy_stored_sections(const SectionTable& table, std::size_t first) noexcept {
    // Starting at index 2 skips slots 1 and 2, which the caller handles before this.
    for (std::size_t i = first; i < std::size(layout::stored_slots); ++i) {
        const int slot = layout::stored_slots[i];
        if (!copy_from_file(table.file_offset(slot), table.size(slot))) {
            return false;
        }
    }
    return true;
}

bool Loader::pack_records(const SectionTable& table) noexcept {
    const std::uint32_t section_size = table.size(layout::records_slot);
    // An empty record section adds nothing to the image, and its slot size stays 0.
    if (section_size == 0) {
        return true;
    }
    const std::uint64_t section_start = table.file_offset(layout::records_slot);
    const std::uint64_t section_end = section_start + section_size;
    const std::uint64_t packed_start = image_.position();
    std::uint8_t* head = nullptr;
    if (!reserve(layout::packed_records_offset, &head)) {
        return false;
    }
    if (head != nullptr) {
        // The carried u32 is read only when filling, because counting needs just its 4 bytes of
        // room.
        write_u32(head + layout::packed_file_size, section_size);
        if (!read(section_start, head + layout::packed_carried, layout::records_carried_size)) {
            return false;
        }
    }
    std::uint64_t position = section_start + layout::records_carried_size;
    const int count = table.count(layout::records_slot);
    for (int record = 1; record <= count; ++record) {
        // Each step checks against section_end before moving on, so the position never passes it
        // and this subtraction cannot wrap.
        if (section_end - position < layout::record_size_field) {
            return fail(Clip3LoadError::record_outside_section);
        }
        std::uint8_t size_field[layout::record_size_field];
        if (!read(position, size_field, sizeof size_field)) {
            return false;
        }
        const std::uint32_t record_size = read_u32(size_field);
        position += layout::record_size_field;
        // A record of exactly 46 bytes is allowed and has an empty body.
        if (record_size < layout::record_header_size) {
            return fail(Clip3LoadError::bad_record_size);
        }
        if (record_size > section_end - position) {
            return fail(Clip3LoadError::record_outside_section);
        }
        if (!pack_record(position, record_size)) {
            return false;
        }
        position += record_size;
    }
    // The total includes the 8-byte head of the packed section as well as every packed record.
    const std::uint64_t packed_total = image_.position() - packed_start;
    if (packed_total > std::numeric_limits<std::uint32_t>::max()) {
        return fail(Clip3LoadError::image_too_large);
    }
    // The image's copy of the table gets section 2's packed size, so that image positions worked
    // out from the table line up with the packed data.
    if (image_.filling()) {
        write_u32(image_.at(layout::image_section_table_offset +
                            layout::slot_offset(layout::records_slot) + layout::slot_size_offset),
                  static_cast<std::uint32_t>(packed_total));
    }
    return true;
}

bool Loader::pack_record(std::uint64_t offset, std::uint32_t record_size) noexcept {
    // Each record gets its own work buffer, which is released when this call returns on any path.
    const std::unique_ptr<std::uint8_t[]> record(new (std::nothrow) std::uint8_t[record_size]);
    if (record == nullptr) {
        return fail(Clip3LoadError::out_of_memory);
    }
    if (!read(offset, record.get(), record_size)) {
        return false;
    }
    note_run(record.get());
    const std::uint8_t* body = record.get() + layout::record_header_size;
    const std::size_t body_size = record_size - layout::record_header_size;
    // The coder is called once without output to get the coded length, and then again to write
    // into the reserved room.
    const std::size_t stored_length = clip3RleEncode(body, body_size, nullptr);
    // The packed size counts the 46 header bytes plus the coded body. The room reserved is 8 bytes
    // more, for the two size fields in front.
    const std::uint64_t packed_size = layout::record_header_size + stored_length;
    if (packed_size > std::numeric_limits<std::uint32_t>::max()) {
        return fail(Clip3LoadError::image_too_large);
    }
    std::uint8_t* out = nullptr;
    if (!reserve(layout::packed_record_header + packed_size, &out)) {
        return false;
    }
    if (out != nullptr) {
        write_u32(out + layout::packed_record_size, static_cast<std::uint32_t>(packed_size));
        write_u32(out + layout::packed_record_unpacked_size, record_size);
        std::memcpy(out + layout::packed_record_header, record.get(), layout::record_header_size);
        clip3RleEncode(body, body_size, out + layout::packed_record_code);
    }
    return true;
}

// A record starts a run of records sharing one extra block when it has one
// and its id differs from the record before it.
void Loader::note_run(const std::uint8_t* header) noexcept {
    const std::uint16_t id = read_u16(header + layout::field_media_id);
    const std::uint32_t flags = read_u32(header + layout::field_media_flags);
    // Example: ids 7, 7, 9, all flagged, give 2 blocks, while 7, 9, 7 give 3.
    if ((flags & layout::flag_has_extra_block) != 0 && id != previous_id_) {
        ++block_count_;
    }
    previous_id_ = id;
}

bool Loader::load_blocks(std::uint64_t first_block_offset) noexcept {
    std::uint64_t position = first_block_offset;
    // Blocks follow one another in the file, each taking 6 head bytes plus its block_size.
    for (std::uint32_t block = 0; block < block_count_; ++block) {
        // The head and table need 230 bytes. The size check below keeps each next position within
        // the file, so this subtraction does not wrap after the first block.
        if (file_.size() - position < layout::block_sections_offset) {
            return fail(Clip3LoadError::extra_block_truncated);
        }
        std::uint8_t head[layout::block_sections_offset];
        if (!read(position, head, sizeof head)) {
            return false;
        }
        const std::uint32_t block_size = read_u32(head + layout::block_size_field);
        // The block must at least hold its table and must fit between its head and the end of the
        // file.
        if (block_size < layout::section_table_size ||
            block_size > file_.size() - position - layout::block_head_size) {
            return fail(Clip3LoadError::extra_block_size);
        }
        const SectionTable table(head + layout::block_table_offset,
                                 position + layout::block_table_offset);
        if (!check_block_table(table, block_size)) {
            return false;
        }
        std::uint8_t* out = nullptr;
        // The block's id, size and table are copied into the image unchanged.
        if (!reserve(sizeof head, &out)) {
            return false;
        }
        if (out != nullptr) {
            std::memcpy(out, head, sizeof head);
        }
        if (!copy_from_file(table.file_offset(1), table.size(1)) ||
            !copy_stored_sections(table, 2)) {
            return false;
        }
        position += layout::block_head_size + block_size;
    }
    return true;
}

bool Loader::load_path(const char* path) noexcept {
    const std::size_t length = std::strlen(path);
    std::uint8_t* out = nullptr;
    // One extra byte is reserved for the zero that ends the path.
    if (!reserve(static_cast<std::uint64_t>(length) + 1, &out)) {
        return false;
    }
    if (out != nullptr) {
        std::memcpy(out, path, length);
        out[length] = 0;
    }
    // The loader returns the image size as a u32, so the whole image must stay within that range.
    if (image_.position() > std::numeric_limits<std::uint32_t>::max()) {
        return fail(Clip3LoadError::image_too_large);
    }
    return true;
}

} // namespace

// Gives a fixed English text for each error; a value outside the enum gives "unknown error".
const char* clip3LoadErrorName(Clip3LoadError error) noexcept {
    switch (error) {
    case Clip3LoadError::none:
        return "no error";
    case Clip3LoadError::null_path:
        return "no path given";
    case Clip3LoadError::open_failed:
        return "the file cannot be opened";
    case Clip3LoadError::short_header:
        return "the file is shorter than its header";
    case Clip3LoadError::bad_magic:
        return "the file is not a media database";
    case Clip3LoadError::bad_format_version:
        return "the format version is not 3.0";
    case Clip3LoadError::short_section_table:
        return "the file ends inside the section table";
    case Clip3LoadError::sections_outside_file:
        return "the sections reach beyond the end of the file";
    case Clip3LoadError::reserved_section_not_empty:
        return "a section from 20 to 27 is not empty";
    case Clip3LoadError::required_section_empty:
        return "a required section is empty";
    case Clip3LoadError::language_list_size:
        return "the language list is not 44 bytes";
    case Clip3LoadError::record_section_too_small:
        return "the media record section is too small for its records";
    case Clip3LoadError::bad_record_size:
        return "a media record is shorter than its fixed header";
    case Clip3LoadError::record_outside_section:
        return "a media record reaches beyond its section";
    case Clip3LoadError::extra_block_truncated:
        return "the file ends inside an extra block's head";
    case Clip3LoadError::extra_block_size:
        return "an extra block's size is wrong";
    case Clip3LoadError::extra_block_sections_outside:
        return "an extra block's sections reach beyond the block";
    case Clip3LoadError::extra_block_has_records:
        return "an extra block holds media records";
    case Clip3LoadError::image_too_large:
        return "the image would exceed 4 GiB";
    case Clip3LoadError::buffer_too_small:
        return "the buffer is too small for the image";
    case Clip3LoadError::read_failed:
        return "a read of the file failed";
    case Clip3LoadError::out_of_memory:
        return "no memory for a work buffer";
    }
    return "unknown error";
}

// Returns the image size in bytes, or 0 on failure. A null buffer makes it a size query. error,
// when given, is written every time, and is none on success.
std::uint32_t clip3LoadDatabaseEx(const char* path, MediaDatabaseImage* buffer,
                                  std::size_t capacity, Clip3LoadError* error) noexcept {
    Clip3LoadError reason = Clip3LoadError::none;
    std::uint32_t result = 0;
    if (path == nullptr) {
        reason = Clip3LoadError::null_path;
    } else {
        // The file stays open only in this block and is closed when file goes out of scope.
        const Clip3File file(path);
        if (!file.is_open()) {
            reason = Clip3LoadError::open_failed;
        } else {
            ImageWriter image(buffer, capacity);
            Loader loader(file, image);
            if (loader.load(path)) {
                result = static_cast<std::uint32_t>(image.position());
            }
            reason = loader.error();
        }
    }
    if (error != nullptr) {
        *error = reason;
    }
    return result;
}

// With the largest capacity, the writer puts no bound on writes, so the buffer must already be as
// large as a size query reported.
std::uint32_t clip3LoadDatabase(const char* path, MediaDatabaseImage* buffer) noexcept {
    return clip3LoadDatabaseEx(path, buffer, std::numeric_limits<std::size_t>::max(), nullptr);
}

// Reads only the header and checks only the magic. The format version is copied into info without
// being checked.
int clip3ReadDbInfo(const char* path, MediaDatabaseInfo* info) noexcept {
    if (path == nullptr || info == nullptr) {
        return 0;
    }
    const Clip3File file(path);
    std::uint8_t header[layout::header_size];
    if (!file.is_open() || !file.read_at(0, header, sizeof header) ||
        std::memcmp(header, layout::magic, layout::magic_size) != 0) {
        return 0;
    }
    clip3CopyHeaderTexts(header, info);
    return 1;
}
