#pragma once

#include "media_database/clip3_image.h"

#include <cstdint>

// The largest unpacked size a compressed table entry may claim. Colour tables
// stay far below it; a larger claim is taken for a damaged entry rather than
// asking the caller for that much memory.
inline constexpr std::uint32_t clip3_max_unpacked_table = 256u << 20;

// Reads entry entry_number (from 1) of the table section that lies at file
// offset section_offset, section_size bytes long with entry_count entries, in
// the file the image was loaded from. The file is reopened by the path stored
// in the image and closed again before returning.
//
// Returns the entry's size: its length for a plain entry, its unpacked size
// for a compressed one. With output null nothing else happens (the size
// query); with an output the entry's data, unpacked, is written there when
// its size fits the capacity, the byte count of output (a file that changed
// since the size query may hold a larger entry: that call fails and writes
// nothing). Both calls check that the entry lies within its section and the
// file. 0 on any failure, for an entry number outside 1 to entry_count, and
// for an entry of no bytes. A 0 for want of memory (for the file's path or a
// compressed entry's code) leaves errno ENOMEM. A compressed stream that ends
// early leaves the rest of the output as it was.
std::uint32_t clip3ReadTable(const MediaDatabaseImage* image, std::uint64_t section_offset,
                             std::uint32_t section_size, int entry_count, int entry_number,
                             std::uint8_t* output, std::uint32_t capacity) noexcept;
