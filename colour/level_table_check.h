#pragma once

#include "colour/table_buffer.h"

#include <cstdint>

// The fixed fields of an "mpht" level table:
//   0  "mpht"              4  version, at most "0010"
//   8  channel count <= 12  9  grid points, 16
//   10 sample encoding 0..3 15 table id
//   16 value copied into every block header
//   20 three axes of 16 BE16 levels (only the first is read)
//   116 samples, then from 116 + 32 C the gains of vertices 0..9, one BE32
//       per channel each, in units of 2^-20.
struct LevelTableHeader {
    std::uint8_t channel_count;
    std::uint8_t sample_encoding;
    std::uint8_t table_id;
    std::uint32_t block_value;
};

// Why a table was refused; the interface reports every failure as 0.
enum class LevelTableStatus : int {
    ok = 0,
    wrong_magic = -1,
    version_too_new = -2,
    bad_field = -3,
    wrong_table_id = -4,
};

// Whether the table id names a 16-bit device table: 0x30..0x36 and
// 0x50..0x58.
bool is_level_table_id(std::uint8_t table_id) noexcept;

// Reads the fixed fields, each only when it lies inside the table.
LevelTableStatus check_level_table(const TableBuffer& table, LevelTableHeader& header) noexcept;
