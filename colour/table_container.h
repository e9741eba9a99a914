#pragma once

#include "colour/table_buffer.h"

#include <cstdint>

// The container in which the media database hands over the colour tables of a
// medium and print mode: "CTSI", "HBC2", a version "0030".."003z", the byte
// 0x1A at 31, a big-endian entry count at 32, and from 40 a directory of
// 40-byte entries {name[32], offset, size} naming tables inside the container.
struct TableContainerEntry {
    std::uint32_t offset;
    std::uint32_t size;
};

// Finds the first directory entry whose name equals name over at most 31
// characters. Fails on a malformed container, a missing name, or an entry
// that does not lie wholly inside the container.
bool find_table_container_entry(const TableBuffer& container, const char* name,
                                TableContainerEntry& entry) noexcept;
