/*
 * Checks that starting_quality_tables gives each user an independent copy of a build's quality
 * tables, and that clear_quality_modes zeroes every mode and level in that copy while keeping its
 * labels. Neither the other copy nor the Japanese build's own tables may change.
 */
#include "shared/quality_tables.h"
#include "tests/shared/all_language_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(QualityTables, EachUserRebuildsItsOwnCopy) {
    QualityTables device = starting_quality_tables(lang_j::language_tables);
    const QualityTables dialog = starting_quality_tables(lang_j::language_tables);
    // The Japanese build starts with mode 4 in High row 0, mode 1 in Highest row 2 and mode 4 in
    // selection row 2.
    EXPECT_EQ(device.QualityTableHigh[0].mode, 4);
    EXPECT_EQ(device.QualityTableHighest[2].mode, 1);
    EXPECT_EQ(device.QualitySelectionTable[2].mode, 4);
    EXPECT_EQ(field_text(device.QualityTableHigh[1].label),
              field_text(lang_j::language_tables.QualityTableHigh[1].label));

    clear_quality_modes(device);
    for (std::size_t row = 0; row < kQualityRowCount; ++row) {
        EXPECT_EQ(device.QualityTableHigh[row].mode + device.QualityTableHigh[row].level, 0);
        EXPECT_EQ(device.QualityTableHighest[row].mode + device.QualityTableHighest[row].level, 0);
        EXPECT_EQ(device.QualitySelectionTable[row].mode, 0);
        EXPECT_EQ(device.QualitySelectionTable[row].level, 0);
        EXPECT_FALSE(field_text(device.QualityTableHigh[row].label).empty());
    }
    // After the device copy was cleared, both the dialog copy and the language table still hold
    // mode 4.
    EXPECT_EQ(dialog.QualityTableHigh[0].mode, 4);
    EXPECT_EQ(lang_j::language_tables.QualityTableHigh[0].mode, 4);
}

} // namespace
