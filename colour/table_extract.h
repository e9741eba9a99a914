#pragma once

#include "colour/table_buffer.h"

#include <cstdint>

// Returns the table called name from a table container as a plain byte block:
// a compressed device table ("csc2") expanded into the printer's layout, any
// other table as it is stored. Returns 1 on success and 0 on failure; on
// failure out->size keeps its value.
//
// Two calls: with out->data NULL, out->size receives the size of the
// extracted table. With out->data set, out->size is the capacity of
// out->data; the table is written there and out->size becomes its size. Every
// check that could fail the second call is already made by the first, except
// a capacity below the queried size.
std::int32_t hbc2_extract_table(const TableBuffer* container, TableBuffer* out,
                                const char* name) noexcept;
