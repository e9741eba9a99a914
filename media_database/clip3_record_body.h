#pragma once

#include "media_database/clip3_image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// One media record decoded whole (fixed header and body, S bytes) into a
// zero-filled work buffer of its own, released with the object. Every read
// is bounded by the record's size, so a record too short for what a query
// asks simply fails that query.
class Clip3RecordBody {
  public:
    Clip3RecordBody() noexcept = default;

    // Decodes record number record of the image; false when there is no such
    // record, no memory (errno is then ENOMEM) or the code does not fit the
    // record.
    bool decode(const MediaDatabaseImage* image, int record) noexcept;

    std::size_t size() const noexcept { return size_; }
    const std::uint8_t* data() const noexcept { return bytes_.get(); }

    bool read_u16(std::size_t offset, std::uint16_t* value) const noexcept;
    bool read_u32(std::size_t offset, std::uint32_t* value) const noexcept;
    bool read_bytes(std::size_t offset, std::size_t count, std::uint8_t* out) const noexcept;

  private:
    bool holds(std::size_t offset, std::size_t count) const noexcept {
        return offset <= size_ && count <= size_ - offset;
    }

    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

// Offset, from the first priority entry, of the entry in force: entry 0 when
// the record has at most one, else the first whose key equals the record's
// selected priority. 1, or 0 when none is found.
int clip3FindPriorityEntry(const Clip3RecordBody& record, std::uint32_t* offset) noexcept;

// Record offsets of the blocks of the entry in force for a print mode (1, 2,
// 4, allowed by the entry's mode mask) and a quality level (1, 2, 4, 8,
// allowed by the mode's level mask). Each gives false when the entry, the
// mode or the level is not there.
bool clip3PriorityEntryOffset(const Clip3RecordBody& record, std::size_t* offset) noexcept;
bool clip3ModeBlockOffset(const Clip3RecordBody& record, unsigned mode,
                          std::size_t* offset) noexcept;
bool clip3LevelParamsOffset(const Clip3RecordBody& record, unsigned mode, unsigned level,
                            std::size_t* offset) noexcept;
bool clip3LevelTablesOffset(const Clip3RecordBody& record, unsigned mode, unsigned level,
                            std::size_t* offset) noexcept;

// Readers of the entry in force of record number record, each decoding the
// record afresh. clip3ReadPriorityField reads the u32 at entry offset 0 or 4
// or the u16 at entry offsets 8, 10, 12, 14, 16, 18, 28, 30, 40, 42.
int clip3ReadPriorityField(const MediaDatabaseImage* image, int record, std::size_t field,
                           std::uint32_t* value) noexcept;
// The level mask of a mode; 0 when the mode is not allowed or on failure.
std::uint16_t clip3ReadLevelMask(const MediaDatabaseImage* image, int record,
                                 unsigned mode) noexcept;
// A u16 at the even level-parameter offsets 0 to 22, or a u32 at 24, 28 ... 48.
int clip3ReadLevelParam(const MediaDatabaseImage* image, int record, unsigned mode, unsigned level,
                        std::size_t field, std::uint32_t* value) noexcept;
// The print state of a mode and level; 0 when not allowed or on failure.
std::uint16_t clip3ReadLevelState(const MediaDatabaseImage* image, int record, unsigned mode,
                                  unsigned level) noexcept;
// A u16 at the even level-table offsets 4 (the print state) to 24.
int clip3ReadLevelTableIndex(const MediaDatabaseImage* image, int record, unsigned mode,
                             unsigned level, std::size_t field, std::uint16_t* value) noexcept;
