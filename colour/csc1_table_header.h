#pragma once

#include "colour/csc1_object_head.h"
#include "colour/table_buffer.h"

#include <cstdint>

// What the header of a conversion table says, once checked.
struct Csc1TableHeader {
    Csc1Type type;
    std::uint32_t version; // 0 for the table-less types
    std::uint32_t grid_points;
    std::uint32_t encoding;
};

inline constexpr std::uint32_t csc1_node_array_offset = 12;

inline constexpr std::uint32_t csc1_grid_data_offset(std::uint32_t grid_points) noexcept {
    return csc1_node_array_offset + 6 * grid_points;
}

// Checks the header of a conversion table and that the node arrays and, for
// the fixed-length encodings, the grid data lie wholly inside the table.
bool csc1_check_table_header(const TableBuffer& table, Csc1TableHeader& header) noexcept;

// Object size for a checked header and a normalised flags word.
std::uint64_t csc1_object_size(const Csc1TableHeader& header, std::uint32_t flags) noexcept;
