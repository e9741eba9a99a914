#pragma once

#include "shared/language_tables.h"
#include "shared/table_rows.h"

// The quality tables as their users hold them. The raster device and the
// Custom Properties dialog each keep an instance of their own, so a rebuild by
// one never changes the other's: both clear the modes and levels and refill
// them from the media database before every use.
struct QualityTables {
    QualityRows QualityTableHigh;
    QualityRows QualityTableHighest;
    // Filled by the quality list builder in list order, so that the quality
    // list index ("PrintQuality") selects the entry.
    QualitySelections QualitySelectionTable;
};

// The tables as they stand before their first rebuild, with the build's labels.
QualityTables starting_quality_tables(const LanguageTables& language) noexcept;

// Sets mode and level of every row of the three tables to 0; labels stay.
void clear_quality_modes(QualityTables& tables) noexcept;
