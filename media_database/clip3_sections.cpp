/*
 * Locates sections and extra blocks both in the loaded image and in the database file behind it.
 * Image offsets sum stored section sizes in stored order, while file offsets sum every lower
 * slot's size in slot order. BlockWalk advances both offsets together across the extra blocks,
 * which follow the main table's stored sections, and the file's path follows the last block. The
 * medium functions pick the main table or a block's table, then resolve a section's file offset
 * from the matching origin.
 */
#include "media_database/clip3_sections.h"

#include "media_database/clip3_bytes.h"
#include "media_database/clip3_layout.h"
#include "media_database/clip3_records.h"

namespace {

namespace layout = clip3_layout;

// Image size of the extra block at image offset block: its head, its section
// table and its stored sections.
std::size_t block_image_size(const MediaDatabaseImage* image, std::size_t block) noexcept {
    // Origin 0 gives the end of the block's last stored section relative to its table; adding the
    // table's place makes it relative to the block, which is where the next block starts.
    const std::uint8_t* table = image + block + layout::block_table_offset;
    return clip3SectionImageOffset(table, layout::language_end_slot, 0) +
           layout::block_table_offset;
}

std::uint32_t block_file_size(const MediaDatabaseImage* image, std::size_t block) noexcept {
    return clip3_bytes::read_u32(image + block + layout::block_size_field);
}

std::uint16_t block_media_id(const MediaDatabaseImage* image, std::size_t block) noexcept {
    return clip3_bytes::read_u16(image + block + layout::block_media_id);
}

// Blocks begin at the end of the main table's stored sections.
std::size_t first_block_offset(const MediaDatabaseImage* image) noexcept {
    return clip3SectionImageOffset(clip3MainSectionTable(image), layout::language_end_slot,
                                   layout::image_section_table_offset);
}

// Walks the extra blocks of the image in order, keeping both the image
// offset and the file offset of the current block.
class BlockWalk {
  public:
    // The count comes from the records, so the walk stops after that many blocks whatever follows
    // in the image.
    explicit BlockWalk(const MediaDatabaseImage* image) noexcept
        : image_(image), remaining_(clip3CountExtraBlocks(image)),
          image_offset_(first_block_offset(image)),
          file_offset_(clip3SectionFileOffset(
              clip3MainSectionTable(image), layout::extra_blocks_slot,
              layout::section_table_file_offset, layout::file_offset_from_image)) {}

    bool at_block() const noexcept { return remaining_ > 0; }
    std::size_t image_offset() const noexcept { return image_offset_; }
    std::uint64_t file_offset() const noexcept { return file_offset_; }
    std::uint16_t media_id() const noexcept { return block_media_id(image_, image_offset_); }
    // The two offsets grow by different sizes, since the image keeps a block's sections apart from
    // its file layout; they must move together or file_offset() would name another block.
    void step() noexcept {
        file_offset_ += layout::block_head_size + block_file_size(image_, image_offset_);
        image_offset_ += block_image_size(image_, image_offset_);
        --remaining_;
    }
    // Searches from the current block on, and returns false once every counted block has been
    // passed.
    bool find(std::uint16_t media_id) noexcept {
        while (at_block()) {
            if (this->media_id() == media_id) {
                return true;
            }
            step();
        }
        return false;
    }

  private:
    const MediaDatabaseImage* image_;
    std::uint16_t remaining_;
    std::size_t image_offset_;
    std::uint64_t file_offset_;
};

// The first extra block of the medium, by its image and file offsets.
int find_block(const MediaDatabaseImage* image, std::uint16_t media_id, std::size_t* image_offset,
               std::uint64_t* file_offset) noexcept {
    if (image == nullptr || image_offset == nullptr || file_offset == nullptr) {
        return 0;
    }
    BlockWalk walk(image);
    if (!walk.find(media_id)) {
        return 0;
    }
    *image_offset = walk.image_offset();
    *file_offset = walk.file_offset();
    return 1;
}

} // namespace

std::int16_t clip3SlotCount(const std::uint8_t* table, int slot) noexcept {
    return clip3_bytes::read_i16(table + layout::slot_offset(slot) + layout::slot_count_offset);
}

std::uint32_t clip3SlotSize(const std::uint8_t* table, int slot) noexcept {
    return clip3_bytes::read_u32(table + layout::slot_offset(slot) + layout::slot_size_offset);
}

const std::uint8_t* clip3MainSectionTable(const MediaDatabaseImage* image) noexcept {
    return image + layout::image_section_table_offset;
}

std::size_t clip3SectionImageOffset(const std::uint8_t* table, int slot,
                                    std::size_t origin) noexcept {
    if (slot == layout::language_end_slot) {
        return clip3SectionImageOffset(table, layout::language_slot, origin) +
               clip3SlotSize(table, layout::language_slot);
    }
    // Stored sections follow the table in stored_slots order. Example: sizes 100 for slot 1 and 40
    // for slot 2 put slot 17 at origin + table size + 140.
    std::size_t offset = origin + layout::section_table_size;
    for (const int stored : layout::stored_slots) {
        if (stored == slot) {
            return offset;
        }
        offset += clip3SlotSize(table, stored);
    }
    return 0;
}

std::uint64_t clip3SectionFileOffset(const std::uint8_t* table, int slot, std::uint64_t origin,
                                     int mode) noexcept {
    // In the file every slot from 1 up lies in number order, whether or not it is stored in the
    // image.
    std::uint64_t offset = origin + layout::section_table_size;
    for (int before = 1; before < slot; ++before) {
        std::uint32_t size = clip3SlotSize(table, before);
        // packed is section 2's place in the image, right after the table and section 1. Example:
        // sizes 100, 50 packed (80 in the file) and 20 put slot 4 at origin + table size + 200.
        if (before == layout::records_slot && mode == layout::file_offset_from_image && size != 0) {
            // The image's table holds the packed size; the file size of the
            // section leads the packed section.
            const std::uint8_t* packed =
                table + layout::section_table_size + clip3SlotSize(table, 1);
            size = clip3_bytes::read_u32(packed + layout::packed_file_size);
        }
        offset += size;
    }
    return offset;
}

// A block starts at each flagged record whose id differs from the record before it, flagged or
// not, so ids 5 flagged, 5 flagged, 7, 5 flagged count 2.
std::uint16_t clip3CountExtraBlocks(const MediaDatabaseImage* image) noexcept {
    std::uint16_t count = 0;
    std::uint16_t previous_id = 0;
    Clip3RecordCursor cursor(image);
    while (cursor.next()) {
        if ((cursor.media_flags() & layout::flag_has_extra_block) != 0 &&
            cursor.media_id() != previous_id) {
            ++count;
        }
        previous_id = cursor.media_id();
    }
    return count;
}

int clip3FindExtraBlock(const MediaDatabaseImage* image, std::uint16_t media_id,
                        std::size_t* offset) noexcept {
    std::uint64_t file_offset = 0;
    return find_block(image, media_id, offset, &file_offset);
}

int clip3ExtraBlockFileOffset(const MediaDatabaseImage* image, std::uint16_t media_id,
                              std::uint64_t* offset) noexcept {
    std::size_t image_offset = 0;
    return find_block(image, media_id, &image_offset, offset);
}

const char* clip3ImagePath(const MediaDatabaseImage* image) noexcept {
    if (image == nullptr) {
        return nullptr;
    }
    // With no blocks the walk stays at the first block's offset, so the path sits right after the
    // main stored sections; the pointer returned points into the image.
    BlockWalk walk(image);
    while (walk.at_block()) {
        walk.step();
    }
    return reinterpret_cast<const char*>(image + walk.image_offset());
}

int clip3MediumSectionTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                            std::uint32_t media_flags, std::size_t* table_offset) noexcept {
    if (image == nullptr || table_offset == nullptr) {
        return 0;
    }
    // The flags come from the caller, so they must be those of media_id's record.
    if ((media_flags & layout::flag_has_extra_block) == 0) {
        *table_offset = layout::image_section_table_offset;
        return 1;
    }
    std::size_t block = 0;
    if (!clip3FindExtraBlock(image, media_id, &block)) {
        return 0;
    }
    *table_offset = block + layout::block_table_offset;
    return 1;
}

int clip3MediumSectionFileOffset(const MediaDatabaseImage* image, std::uint16_t media_id,
                                 std::size_t table_offset, int slot,
                                 std::uint64_t* file_offset) noexcept {
    if (image == nullptr || file_offset == nullptr) {
        return 0;
    }
    const std::uint8_t* table = image + table_offset;
    // A block's table lies past the main stored sections, so the offset alone tells the main table
    // apart. Only the main table gets section 2's file-size substitution.
    if (table_offset == layout::image_section_table_offset) {
        *file_offset = clip3SectionFileOffset(table, slot, layout::section_table_file_offset,
                                              layout::file_offset_from_image);
        return 1;
    }
    // Each call walks the blocks again from the first.
    std::uint64_t block = 0;
    if (!clip3ExtraBlockFileOffset(image, media_id, &block)) {
        return 0;
    }
    *file_offset = clip3SectionFileOffset(table, slot, block + layout::block_table_offset,
                                          layout::file_offset_from_table);
    return 1;
}
