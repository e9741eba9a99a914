#pragma once

// Fills a user's quality tables from the media database. The raster device
// and the Custom Properties dialog both call these on their own instance of
// the tables, so that the two always agree on what a medium offers.
#include <cstddef>
#include <cstdint>

#include "media_database/clip3_image.h"
#include "shared/quality_tables.h"

// Priority flag: the quality list of the entry comes from QualityTableHighest.
inline constexpr std::uint32_t priority_flag_highest_qualities = 0x100;

// Fills the (mode, level) cells of QualityTableHigh and QualityTableHighest
// for the medium at the render resolution in dots per inch (truncated to a
// whole number by the caller): mode 4 goes to row 0, mode 2 to row 1 and
// mode 1 to row 2, for the modes the medium's priority entry in force allows.
// A level matches when its resolution code is 1 at 300 dpi or 2 at 600 dpi.
// Of the matching levels QualityTableHigh keeps 8 before 1, 2 and 4, and
// QualityTableHighest 4 before 2, 1 and 8. Rows without a match keep what
// they held, so the caller clears the tables first.
//
// 1 when every print-parameter query succeeded; 0 as soon as one fails.
std::int32_t build_quality_tables(QualityTables& tables, const MediaDatabaseImage* image,
                                  std::uint16_t media_id, std::int32_t resolution) noexcept;

// True when a row of the table has a mode: the medium offers a quality.
bool offers_a_quality(const QualityRows& rows) noexcept;

// The quality table that the priority entry's flags choose.
const QualityRows& offered_quality_rows(const QualityTables& tables,
                                        std::uint32_t priority_flags) noexcept;

// Copies the rows with a mode of the offered table, in row order, into
// QualitySelectionTable from row 0 on, so that a quality list index selects
// its (mode, level). Returns the number of rows copied; the selection rows
// after them keep what they held.
std::size_t fill_quality_selection(QualityTables& tables, std::uint32_t priority_flags) noexcept;
