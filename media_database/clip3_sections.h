#pragma once

#include "media_database/clip3_image.h"

#include <cstddef>
#include <cstdint>

// Positions of sections and extra blocks, in the image and in the file the
// image was loaded from. A section table is 28 slots of {i16 entry count,
// u16, u32 byte size}, given by a pointer to its first byte.

std::int16_t clip3SlotCount(const std::uint8_t* table, int slot) noexcept;
std::uint32_t clip3SlotSize(const std::uint8_t* table, int slot) noexcept;

// The image's own section table (at image offset 32).
const std::uint8_t* clip3MainSectionTable(const MediaDatabaseImage* image) noexcept;

// Image offset of a stored section (slots 1, 2, 13 and 15 to 19; 99 for the
// end of section 19) of the table at image offset origin; 0 for other slots.
// In the image the stored sections follow the table in the order 1, 2, 17,
// 18, 13, 15, 16, 19 (an extra block has no section 2).
std::size_t clip3SectionImageOffset(const std::uint8_t* table, int slot,
                                    std::size_t origin) noexcept;

// File offset of section slot of the table that lies at file offset origin in
// the file. With mode 1 (the image's main table), the size of section 2 is its
// size in the file, kept at the start of the packed section; with mode 2 every
// size comes from the table.
std::uint64_t clip3SectionFileOffset(const std::uint8_t* table, int slot, std::uint64_t origin,
                                     int mode) noexcept;

// The number of extra blocks: of runs of records that carry the extra-block
// flag, a run starting wherever the media id changes.
std::uint16_t clip3CountExtraBlocks(const MediaDatabaseImage* image) noexcept;

// Image offset of the first extra block of the medium. 0 when no block
// carries its id.
int clip3FindExtraBlock(const MediaDatabaseImage* image, std::uint16_t media_id,
                        std::size_t* offset) noexcept;

// File offset of the first extra block of the medium. 0 when no block
// carries its id.
int clip3ExtraBlockFileOffset(const MediaDatabaseImage* image, std::uint16_t media_id,
                              std::uint64_t* offset) noexcept;

// The database file's path, stored after the last extra block.
const char* clip3ImagePath(const MediaDatabaseImage* image) noexcept;

// The section table that answers for a medium (its extra block's when its
// flags say it has one, else the main one), and the image offset of that
// table. 0 when the medium's block is missing.
int clip3MediumSectionTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                            std::uint32_t media_flags, std::size_t* table_offset) noexcept;

// File offset of section slot of the table at image offset table_offset, as
// chosen by clip3MediumSectionTable. 0 when the block cannot be found.
int clip3MediumSectionFileOffset(const MediaDatabaseImage* image, std::uint16_t media_id,
                                 std::size_t table_offset, int slot,
                                 std::uint64_t* file_offset) noexcept;
