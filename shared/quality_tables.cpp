/*
 * Sets up a user's quality tables from the build's language tables, seeds the selection with modes
 * 1, 2 and 4 at level 1, and zeroes every mode and level before a rebuild.
 */
#include "shared/quality_tables.h"

QualityTables starting_quality_tables(const LanguageTables& language) noexcept {
    return QualityTables{
        language.QualityTableHigh,
        language.QualityTableHighest,
        {{{1, 1}, {2, 1}, {4, 1}}},
    };
}

void clear_quality_modes(QualityTables& tables) noexcept {
    for (QualityRows* rows : {&tables.QualityTableHigh, &tables.QualityTableHighest}) {
        for (QualityRow& row : *rows) {
            row.mode = 0;
            row.level = 0;
        }
    }
    tables.QualitySelectionTable.fill(QualitySelection{0, 0});
}
