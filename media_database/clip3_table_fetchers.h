#pragma once

#include "media_database/clip3_image.h"
#include "media_database/clip3_queries.h"

#include <cstdint>

// The colour tables of a medium and print mode, read from the database file
// on demand. Each fetcher finds the table's entry number in the medium's
// record (under its priority entry in force, for the key's mode and level)
// and reads that entry of its table section: from the medium's extra block
// when its record has the extra-block flag, else from the main file.
//
// With output null a fetcher returns the table's size (unpacked, for a
// compressed entry) and writes nothing; with an output it writes the table
// container there and returns the same size, provided the table fits the
// capacity, the byte count of output. A table that has grown since the size
// query (the file changed in between) fails the fill without a byte written.
// 0 means failure or a table of no bytes. A failure for want of memory (for
// the medium's record, the file's path or a compressed entry) leaves errno
// ENOMEM, so that a caller who clears errno before the call can tell it from
// a table the database does not have.

std::uint32_t clip3GetCsc1Table(const MediaDatabaseImage* image, std::uint16_t media_id,
                                const MediaModeKey* key, std::uint8_t* output,
                                std::uint32_t capacity) noexcept;
std::uint32_t clip3GetCsc2Table(const MediaDatabaseImage* image, std::uint16_t media_id,
                                const MediaModeKey* key, std::uint8_t* output,
                                std::uint32_t capacity) noexcept;
std::uint32_t clip3GetOutGammaTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                                    const MediaModeKey* key, std::uint8_t* output,
                                    std::uint32_t capacity) noexcept;
std::uint32_t clip3GetIndexTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                                 const MediaModeKey* key, std::uint8_t* output,
                                 std::uint32_t capacity) noexcept;
std::uint32_t clip3GetTable12(const MediaDatabaseImage* image, std::uint16_t media_id,
                              const MediaModeKey* key, std::uint8_t* output,
                              std::uint32_t capacity) noexcept;
// Only for a key whose print state is 1.
std::uint32_t clip3GetEdTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                              const MediaModeKey* key, std::uint8_t* output,
                              std::uint32_t capacity) noexcept;
// Only for a key whose print state is 16.
std::uint32_t clip3GetTable10(const MediaDatabaseImage* image, std::uint16_t media_id,
                              const MediaModeKey* key, std::uint8_t* output,
                              std::uint32_t capacity) noexcept;
std::uint32_t clip3GetResoParamTable(const MediaDatabaseImage* image, std::uint16_t media_id,
                                     const MediaModeKey* key, std::uint8_t* output,
                                     std::uint32_t capacity) noexcept;
// Per priority entry and print mode; the quality level is not used, and the
// mode need not be allowed by the entry.
std::uint32_t clip3GetTable7(const MediaDatabaseImage* image, std::uint16_t media_id,
                             const MediaModeKey* key, std::uint8_t* output,
                             std::uint32_t capacity) noexcept;
// Per medium.
std::uint32_t clip3GetTable11(const MediaDatabaseImage* image, std::uint16_t media_id,
                              std::uint8_t* output, std::uint32_t capacity) noexcept;
// Entry 1 of the main file's section 14, the same for every medium.
std::uint32_t clip3GetInGammaTable(const MediaDatabaseImage* image, std::uint8_t* output,
                                   std::uint32_t capacity) noexcept;
