/*
 * Validates a conversion table's header and computes the memory its object needs. The word after
 * the magic either names a table-less type or gives a table's version. For a table, it reads the
 * counts, grid size and encoding, then checks that the node arrays and fixed-length grid data fit
 * the buffer.
 */
#include "colour/csc1_table_header.h"

#include "colour/big_endian.h"
#include "colour/colour_flags.h"

namespace {

// Packs four characters most significant first, so tags compare directly with a big-endian read32.
constexpr std::uint32_t tag(const char (&text)[5]) noexcept {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// Versions are compared as numbers, and any word above this one is rejected.
constexpr std::uint32_t newest_version = tag("001z");

// Bytes of grid data of the fixed-length encodings; 0 for the difference
// stream, whose length only decoding reveals.
std::uint64_t fixed_grid_length(std::uint32_t encoding, std::uint64_t nodes) noexcept {
    switch (encoding) {
    case 0:
        return 6 * nodes;
    case 1:
        return 9 * (nodes / 2) + 6 * (nodes % 2);
    case 2:
        // Four 30-bit nodes fill 15 bytes. For example, 4913 nodes (17 points per axis) give 15 *
        // 1228 + 4 * 1 = 18424.
        return 15 * (nodes / 4) + 4 * (nodes % 4);
    case 3:
        return 3 * nodes;
    default:
        return 0;
    }
}

bool known_encoding(std::uint32_t encoding) noexcept {
    return encoding <= 3 || encoding == 7;
}

} // namespace

bool csc1_check_table_header(const TableBuffer& table, Csc1TableHeader& header) noexcept {
    if (table.data == nullptr || table.size < 8 || big_endian::read32(table.data) != tag("csc1")) {
        return false;
    }
    const std::uint32_t type_or_version = big_endian::read32(table.data + 4);
    if (type_or_version == tag("gray") || type_or_version == tag("thrh") ||
        type_or_version == tag("blck")) {
        header = {type_or_version == tag("gray")   ? Csc1Type::gray
                  : type_or_version == tag("thrh") ? Csc1Type::thrh
                                                   : Csc1Type::blck,
                  0, 0, 0};
        return true;
    }
    // Bytes 8 to 11 are read below, so a buffer shorter than 12 bytes is rejected first.
    if (type_or_version > newest_version || table.size < csc1_node_array_offset) {
        return false;
    }
    const std::uint32_t grid_points = table.data[10];
    const std::uint32_t encoding = table.data[11];
    // Both count bytes must be 3, and each axis needs at least two points to form a cell.
    if (table.data[8] != 3 || table.data[9] != 3 || !known_encoding(encoding) || grid_points < 2) {
        return false;
    }
    const std::uint64_t nodes = static_cast<std::uint64_t>(grid_points) * grid_points * grid_points;
    // For encoding 7 the fixed length is 0, so this checks only the node arrays.
    if (csc1_grid_data_offset(grid_points) + fixed_grid_length(encoding, nodes) > table.size) {
        return false;
    }
    header = {Csc1Type::table, type_or_version, grid_points, encoding};
    return true;
}

std::uint64_t csc1_object_size(const Csc1TableHeader& header, std::uint32_t flags) noexcept {
    if (header.type != Csc1Type::table) {
        return csc1_head_size;
    }
    const bool fine = (flags & colour_flags::precision_14_bit) != 0;
    const std::uint64_t width = fine ? 2 : 1;
    const std::uint64_t levels = fine ? 16384 : 256;
    // For example, 17 points at 8-bit precision give 750 + 51 + 19652 + 768 + 192 = 21413 bytes.
    const std::uint64_t n = header.grid_points;
    // The head, the ten arrays and up to 31 bytes of alignment before each.
    return 750 + 3 * width * n + 4 * width * n * n * n + 3 * levels + 12 * (n - 1);
}
