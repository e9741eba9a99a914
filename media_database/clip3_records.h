#pragma once

#include "media_database/clip3_image.h"

#include <cstddef>
#include <cstdint>

// The packed media records of an image: numbered from 1 in file order, each a
// fixed header kept plain (read and written in place) and a run-length coded
// body.

// The number of records; 0 when the image's count is 0 or below.
int clip3RecordCount(const MediaDatabaseImage* image) noexcept;

// Walks the packed records one after another, never beyond the packed section.
class Clip3RecordCursor {
  public:
    explicit Clip3RecordCursor(const MediaDatabaseImage* image) noexcept;

    // Moves to the next record; false after the last one or at a record that
    // does not fit its section.
    bool next() noexcept;
    int number() const noexcept { return number_; }
    // Image offset of the current packed record.
    std::size_t offset() const noexcept { return offset_; }
    const std::uint8_t* header() const noexcept;
    std::uint16_t media_id() const noexcept;
    std::uint8_t status() const noexcept;
    std::uint32_t media_flags() const noexcept;

  private:
    const MediaDatabaseImage* image_;
    int count_ = 0;
    int number_ = 0;
    std::size_t offset_ = 0;
    std::size_t next_offset_ = 0;
    std::size_t end_ = 0;
};

// Image offset of packed record number record; 0 when there is none.
std::size_t clip3RecordImageOffset(const MediaDatabaseImage* image, int record) noexcept;

// Reads a fixed-header field, named by its offset, into the output of its
// width: byte_out for the u8 fields (2, 3), word_out for the u16 fields (0, 4,
// 14, 16, 18, 20, 22, 24, 30, 32), long_out for the u32 fields (6, 10, 26, 34,
// 38, 42). Field 46 reads localized name *word_out (0 to 19) into the 64 bytes
// at byte_out. 1, or 0 for a record outside the count, another field or a
// null output of the needed kind.
int clip3GetRecordField(const MediaDatabaseImage* image, int record, std::size_t field,
                        std::uint8_t* byte_out, std::uint16_t* word_out,
                        std::uint32_t* long_out) noexcept;

// Writes a fixed-header field (not a name), taking the value of its width.
int clip3SetRecordField(MediaDatabaseImage* image, int record, std::size_t field,
                        std::uint8_t byte_value, std::uint16_t word_value,
                        std::uint32_t long_value) noexcept;

// The record number of the n-th visible record (status 0), from 1; 0 when
// there is none.
std::uint16_t clip3VisibleRecordIndex(const MediaDatabaseImage* image, int n) noexcept;

// The medium's record: the first visible record with the id; 0 when none.
int clip3FindMediumRecord(const MediaDatabaseImage* image, std::uint16_t media_id) noexcept;
