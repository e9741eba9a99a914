#pragma once

#include "colour/csc2_table.h"

#include <cstdint>

// Expands a valid compressed table (classify_csc2_table) into a device table.
// The output's capacity bytes are cleared first and nothing is written beyond
// them; a capacity below info.expanded_size fails.
bool expand_csc2_table(const Csc2TableInfo& info, std::uint8_t* out,
                       std::uint32_t capacity) noexcept;
