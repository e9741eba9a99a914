/*
 * Checks an mpht table's fixed header fields in order. Each field is read only after the size
 * shows it is present, and the first failing check picks the status. The fields used later are
 * copied into header only when every check passes.
 */
#include "colour/level_table_check.h"

#include "colour/big_endian.h"

#include <cstring>

namespace {

// Comparing the big-endian word compares the four characters in order. "0009" passes, and "0011"
// is too new.
constexpr std::uint32_t newest_version = 0x30303130u; // "0010"
constexpr std::uint8_t most_channels = 12;
constexpr std::uint8_t grid_points = 16;
constexpr std::uint8_t last_sample_encoding = 3;

constexpr std::uint8_t level_table_ids[16] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x50,
                                              0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58};

} // namespace

bool is_level_table_id(std::uint8_t table_id) noexcept {
    for (std::uint8_t id : level_table_ids) {
        if (id == table_id) {
            return true;
        }
    }
    return false;
}

LevelTableStatus check_level_table(const TableBuffer& table, LevelTableHeader& header) noexcept {
    const std::uint8_t* data = table.data;
    const std::uint32_t size = table.size;
    // A table too short to hold the magic counts as a bad field, not a wrong magic.
    if (size < 4) {
        return LevelTableStatus::bad_field;
    }
    if (std::memcmp(data, "mpht", 4) != 0) {
        return LevelTableStatus::wrong_magic;
    }
    if (size < 8) {
        return LevelTableStatus::bad_field;
    }
    if (big_endian::read32(data + 4) > newest_version) {
        return LevelTableStatus::version_too_new;
    }
    // 20 bytes cover every fixed field, up to the block value at bytes 16..19. Later sections are
    // checked as they are read.
    if (size < 20 || data[8] > most_channels || data[9] != grid_points ||
        data[10] > last_sample_encoding) {
        return LevelTableStatus::bad_field;
    }
    if (!is_level_table_id(data[15])) {
        return LevelTableStatus::wrong_table_id;
    }
    header.channel_count = data[8];
    header.sample_encoding = data[10];
    header.table_id = data[15];
    // This value is copied into every block header of the compiled table.
    header.block_value = big_endian::read32(data + 16);
    return LevelTableStatus::ok;
}
