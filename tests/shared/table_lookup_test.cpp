/*
 * Exercises the lookups that turn stored indices, names and ids into table rows. Option rows are
 * looked up by index, with the end row excluded. Quality rows and selections are looked up by
 * index. Paper sizes match the first prefix and fall back to the end row. Media names are found by
 * id, and models by device id. Each out-of-range input must give nullopt or null, never a
 * neighbouring row.
 */
#include "shared/model_table.h"
#include "shared/table_lookup.h"
#include "tests/shared/all_language_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace {

// The row is 64-bit so that negative indices and indices beyond 32 bits can be tried; the expected
// code is nullopt where no row is valid.
struct SettingRow {
    const char* table;
    std::span<const OptionRow> rows;
    std::int64_t row;
    std::optional<std::int32_t> code;
};

// DryPage rows 0, 2 and 8 give codes 2, 33 and 9, and row 9 is its end row. An index of 2^32 must
// fail even though its low 32 bits are 0, a valid row.
TEST(TableLookup, StoredRowsGiveTheirCodeOrNothing) {
    const LanguageTables& tables = english_tables();
    const SettingRow examples[] = {
        {"DryPage", tables.DryPageTable, 0, 2},
        {"DryPage", tables.DryPageTable, 2, 33},
        {"DryPage", tables.DryPageTable, 8, 9},
        {"SaftyLead", tables.SaftyLeadTable, 2, 17},
        {"PaperHeadEdge", tables.OnOffTable, 1, 18},
        {"PaperHeadEdge", tables.OnOffTable, 0, 19},
        {"Brightness", tables.BrightnessTable, 0, -10},
        {"Brightness", tables.BrightnessTable, 2, 0},
        {"Brightness", tables.BrightnessTable, 4, 10},
        // The end row is no row a setting can select.
        {"DryPage", tables.DryPageTable, 9, std::nullopt},
        {"OnOff", tables.OnOffTable, 2, std::nullopt},
        {"ColorMatch", tables.ColorMatchTable, -1, std::nullopt},
        {"CutSpeed", tables.CutSpeedTable, std::int64_t{1} << 32, std::nullopt},
        {"CutSpeed", tables.CutSpeedTable, std::numeric_limits<std::int64_t>::min(), std::nullopt},
    };
    for (const SettingRow& example : examples) {
        EXPECT_EQ(option_code(example.rows, example.row), example.code)
            << example.table << " row " << example.row;
        // option_row must be non-null exactly when option_code gives a value.
        EXPECT_EQ(option_row(example.rows, example.row) != nullptr, example.code.has_value());
    }
}

TEST(TableLookup, QualityRowsAndSelectionsAreChecked) {
    const QualityRows& rows = english_tables().QualityTableHigh;
    // Only indices 0 to 2 are valid for both arrays; 3 and -1 give null.
    EXPECT_EQ(quality_row(rows, 2), &rows[2]);
    EXPECT_EQ(quality_row(rows, 3), nullptr);
    const QualitySelections selections = {{{1, 1}, {2, 1}, {4, 1}}};
    EXPECT_EQ(quality_selection(selections, 0), &selections[0]);
    EXPECT_EQ(quality_selection(selections, -1), nullptr);
    EXPECT_EQ(quality_selection(selections, 3), nullptr);
}

struct PaperName {
    const LanguageTables* tables;
    std::u16string media_size_name;
    std::string keyword;
};

// paper_size_row always returns a row, and a name that begins with no prefix gets the end row with
// its empty keyword. "ANSI_B_Super" giving SUPER_B while "ANSI_B" gives LEDGER shows that the
// longer prefix comes first.
TEST(TableLookup, MediaSizeNamesFindTheFirstRowWhosePrefixTheyBeginWith) {
    const PaperName examples[] = {
        {&lang_e::language_tables, u"ISO_A2+ (420 x 594 mm)", "INCH_17X24"},
        {&lang_e::language_tables, u"ISO_A2 (420 x 594 mm)", "ISO_A2"},
        {&lang_e::language_tables, u"ANSI_B_Super", "SUPER_B"},
        {&lang_e::language_tables, u"ANSI_B", "LEDGER"},
        {&lang_e::language_tables, u"US_Photo", "INCH_16x20"},
        {&lang_s::language_tables, u"ANSI_Carta (8.50 x 11.00 pulgadas)", "LETTER"},
        {&lang_s::language_tables, u"ANSI_C (17.00 x 22.00 pulgadas)", "ANSI_C"},
        {&lang_s::language_tables, u"P\u00f3ster_300x900", "MM_300X900"},
        {&lang_f::language_tables, u"ANSI_Lettre", "LETTER"},
        {&lang_i::language_tables, u"Foto_US", "INCH_16x20"},
        {&lang_c::language_tables, u"\u6d77\u62a5_20", "POSTER_20X30"},
        {&lang_k::language_tables, u"US_\ud3ec\ud1a0", "INCH_16x20"},
        {&lang_j::language_tables, u"\u56db\u5207_\u30ef\u30a4\u30c9", "INCH_10X15"},
        {&lang_j::language_tables, u"\u56db\u5207", "INCH_10X12"},
        {&lang_j::language_tables, u"\u30dd\u30b9\u30bf\u30fc_300", "MM_300X900"},
        {&lang_j::language_tables, u"ISO_A3_\u30ce\u30d3", "ISO_A3_PLUS"},
        // The comparison is case-sensitive and needs the whole prefix.
        {&lang_e::language_tables, u"iso_a0", ""},
        {&lang_e::language_tables, u"ISO_", ""},
        {&lang_e::language_tables, u"UserDefined", ""},
        {&lang_e::language_tables, u"", ""},
    };
    for (const PaperName& example : examples) {
        const PaperSizeRow& row =
            paper_size_row(example.tables->PaperSizeTable, example.media_size_name);
        // On failure, the message reports the row index, found by pointer difference from the
        // table start.
        EXPECT_EQ(field_text(row.paper_keyword), example.keyword)
            << "build " << example.tables->letter << " row "
            << &row - example.tables->PaperSizeTable.data();
    }
}

// In the Korean build, ids 101 to 195 map to rows 0 to 94; 100 and 196 fall outside that range.
TEST(TableLookup, MediaNamesAreFoundByIdAmongTheKnownMedia) {
    const MediaNameRows& media = lang_k::language_tables.MediaNameTable;
    EXPECT_EQ(find_media_name(media, 101), &media[0]);
    EXPECT_EQ(find_media_name(media, 195), &media[94]);
    EXPECT_EQ(find_media_name(media, 100), nullptr);
    EXPECT_EQ(find_media_name(media, 196), nullptr);
    // The end row's id 0 names no medium.
    EXPECT_EQ(find_media_name(media, 0), nullptr);
}

// Device ids 0 to 2 select a model, while 3 and -1 select none.
TEST(TableLookup, DeviceIdsSelectAModel) {
    const auto tk2200 = model_row(1);
    ASSERT_TRUE(tk2200.has_value());
    EXPECT_EQ(tk2200->database_file_name, u"\\LXDB2200.CIP");
    EXPECT_EQ(tk2200->model_name, u"TK2200");
    EXPECT_EQ(model_row(0)->model_name, u"TK2100");
    EXPECT_EQ(model_row(2)->database_file_name, u"\\LXDB2300.CIP");
    EXPECT_FALSE(model_row(3).has_value());
    EXPECT_FALSE(model_row(-1).has_value());
}

} // namespace
