#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace colour_tables {

// One named table of a table container. The name is stored in a 32-byte
// field: up to 31 characters with a terminating NUL, 32 without one.
struct TableContainerEntryLayout {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // Directory values written instead of the real ones, to forge a container.
    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> size;
};

// A table container: magics "CTSI" "HBC2", a four-character version, the byte
// 0x1A at 31, the big-endian entry count at 32, the directory from 40 and the
// tables after it in entry order. Every field can be forged.
struct TableContainerLayout {
    std::string first_magic = "CTSI";
    std::string second_magic = "HBC2";
    std::string version = "0030";
    std::uint8_t marker = 0x1A;
    std::optional<std::uint16_t> count;
    std::vector<TableContainerEntryLayout> entries;
};

std::vector<std::uint8_t> build_table_container(const TableContainerLayout& layout);

// A valid container of the given named tables.
std::vector<std::uint8_t> build_table_container(std::vector<TableContainerEntryLayout> entries);

} // namespace colour_tables
