#pragma once

#include "colour/table_buffer.h"

#include <cstdint>

// Compiles an "mpht" level table (per-channel output levels along the grey
// axis and gain grids over a balance plane) into a 16-bit device table for the
// balance point (p, q), p in -100..100 and q in -40..40. Only the 16 grey-axis
// nodes of each channel's grid are filled; every other grid value is zero.
//
// Two calls: with out->data NULL, out->size receives the size of the compiled
// table; with out->data set, out->size must equal that size exactly. Returns 1
// on success and 0 on failure.
std::int32_t hbc2_create_mpht(const TableBuffer* table, TableBuffer* out, std::int8_t p,
                              std::int8_t q) noexcept;
