/*
 * Checks how build_quality_tables fills the High and Highest quality tables from one medium's
 * allowed modes and levels at a render resolution. It also checks how fill_quality_selection
 * compacts one of them into the selection table, and that separate QualityTables objects share no
 * state. Each case describes a medium with medium_offering and turns it into a database image with
 * OneMedium. It runs the builder on tables from cleared_tables and compares the rows reduced by
 * modes_and_levels.
 */
#include "shared/quality_table_builder.h"

#include "media_database/media_database_open.h"
#include "tests/shared/all_language_tables.h"
#include "tests/support/media_database/database_file.h"
#include "tests/support/media_database/fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;

// The only medium id in each test database; medium_id + 1 serves as the unknown medium.
constexpr std::uint16_t medium_id = 301;

// A mode the medium's one priority entry offers: its levels with their
// resolution codes (1: 300 dpi, 2: 600 dpi).
struct OfferedMode {
    std::uint16_t mode;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> levels;
};

// Builds one priority entry whose mode and level masks are ORs of single-bit values 1, 2, 4 and 8.
// Each offered level gets its resolution code in print_params[0] and print_state 1. For example,
// {{2, {{1, 1}, {4, 1}}}} gives mode_mask 2 and level_mask 5.
MediaRecord medium_offering(const std::vector<OfferedMode>& modes) {
    PriorityEntry entry;
    entry.key = 2;
    entry.flags = 1 | 2;
    for (const OfferedMode& offered : modes) {
        entry.mode_mask |= offered.mode;
        ModeFields& block = entry.mode(offered.mode);
        for (const auto& [level, code] : offered.levels) {
            block.level_mask |= level;
            block.level(level).print_params[0] = code;
            block.level(level).print_state = 1;
        }
    }
    MediaRecord record;
    record.id = medium_id;
    // Both values equal the entry's key 2.
    record.priority_mask = 2;
    record.selected_priority = 2;
    record.entries = {entry};
    return record;
}

// The database image of one medium, loaded as every user loads it.
class OneMedium {
  public:
    // file_ is declared before opening_, so it exists when the body opens it. By the same order,
    // opening_ is destroyed first.
    explicit OneMedium(const MediaRecord& record) : file_(build(record)) {
        opening_ = open_media_database_at(file_.path());
    }
    // Null when the opening failed, which the tests assert against before they build.
    const MediaDatabaseImage* image() const { return opening_.image.get(); }

  private:
    static BuiltDatabase build(const MediaRecord& record) {
        Database database = minimal_database();
        database.records = {record};
        return build_database(database);
    }
    DatabaseFile file_;
    MediaDatabaseOpening opening_;
};

using ModeLevel = std::pair<std::uint16_t, std::uint16_t>;
using Rows = std::array<ModeLevel, kQualityRowCount>;

// Reduces rows to (mode, level) pairs so that labels play no part in the comparisons.
Rows modes_and_levels(const QualityRows& rows) {
    Rows result;
    for (std::size_t row = 0; row < kQualityRowCount; ++row) {
        result[row] = {rows[row].mode, rows[row].level};
    }
    return result;
}

// Starts from the English starting tables with modes cleared, so only what the builder writes
// shows up.
QualityTables cleared_tables() {
    QualityTables tables = starting_quality_tables(english_tables());
    clear_quality_modes(tables);
    return tables;
}

// Row 0 takes mode 4, row 1 mode 2 and row 2 mode 1. By these cases, High prefers levels 8, 1, 2,
// 4 in that order, and Highest prefers 4, then 1, then 8. Only levels whose code matches the
// resolution count, and the builder returns 1 in every case.
TEST(QualityTableBuilder, RowsByModeLevelsByPreferenceAtTheRenderResolution) {
    struct Case {
        const char* name;
        std::vector<OfferedMode> modes;
        std::int32_t resolution;
        Rows high;
        Rows highest;
    };
    // All zero pairs, the state that cleared_tables leaves behind.
    const Rows none{};
    // Mode 1 offers level 1 at code 1 and level 2 at code 2, and mode 4 offers level 4 at code 2.
    // At 600 dpi this gives (4,4) and (1,2); at 300 dpi only (1,1).
    const std::vector<OfferedMode> mixed_codes = {{1, {{1, 1}, {2, 2}}}, {4, {{4, 2}}}};
    const Case cases[] = {
        {"levels 1 and 8 of mode 4 at 300 dpi",
         {{4, {{1, 1}, {8, 1}}}},
         300,
         {{{4, 8}, {0, 0}, {0, 0}}},
         {{{4, 1}, {0, 0}, {0, 0}}}},
        {"every level of mode 2 at 300 dpi",
         {{2, {{1, 1}, {2, 1}, {4, 1}, {8, 1}}}},
         300,
         {{{0, 0}, {2, 8}, {0, 0}}},
         {{{0, 0}, {2, 4}, {0, 0}}}},
        {"levels 1, 2 and 4 of mode 2",
         {{2, {{4, 1}, {2, 1}, {1, 1}}}},
         300,
         {{{0, 0}, {2, 1}, {0, 0}}},
         {{{0, 0}, {2, 4}, {0, 0}}}},
        {"levels 2 and 4 of mode 1",
         {{1, {{2, 1}, {4, 1}}}},
         300,
         {{{0, 0}, {0, 0}, {1, 2}}},
         {{{0, 0}, {0, 0}, {1, 4}}}},
        {"600 dpi takes code 2",
         mixed_codes,
         600,
         {{{4, 4}, {0, 0}, {1, 2}}},
         {{{4, 4}, {0, 0}, {1, 2}}}},
        {"300 dpi takes code 1",
         mixed_codes,
         300,
         {{{0, 0}, {0, 0}, {1, 1}}},
         {{{0, 0}, {0, 0}, {1, 1}}}},
        {"no other resolution matches", mixed_codes, 400, none, none},
        {"code 1 is not 600 dpi", {{2, {{1, 1}}}}, 600, none, none},
        {"all three modes",
         {{1, {{1, 1}}}, {2, {{2, 1}}}, {4, {{8, 1}}}},
         300,
         {{{4, 8}, {2, 2}, {1, 1}}},
         {{{4, 8}, {2, 2}, {1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh database and fresh tables, so no case sees another's rows.
        const OneMedium database(medium_offering(c.modes));
        ASSERT_NE(database.image(), nullptr);
        QualityTables tables = cleared_tables();
        EXPECT_EQ(build_quality_tables(tables, database.image(), medium_id, c.resolution), 1);
        EXPECT_EQ(modes_and_levels(tables.QualityTableHigh), c.high);
        EXPECT_EQ(modes_and_levels(tables.QualityTableHighest), c.highest);
    }
}

// Mode 4 is filled but left out of mode_mask, and level 8 of mode 2 has parameters but no
// level_mask bit. Only (2,1) may appear; if level 8 counted, High would pick it.
TEST(QualityTableBuilder, OnlyAllowedModesAndLevelsCount) {
    MediaRecord record = medium_offering({{2, {{1, 1}}}, {4, {{2, 1}}}});
    PriorityEntry& entry = record.entries[0];
    // Mode 4 filled but not allowed; level 8 of mode 2 filled but not allowed.
    entry.mode_mask = 2;
    entry.mode(2).level(8).print_params[0] = 1;
    const OneMedium database(record);
    QualityTables tables = cleared_tables();
    ASSERT_EQ(build_quality_tables(tables, database.image(), medium_id, 300), 1);
    EXPECT_EQ(modes_and_levels(tables.QualityTableHigh), (Rows{{{0, 0}, {2, 1}, {0, 0}}}));
    EXPECT_EQ(modes_and_levels(tables.QualityTableHighest), (Rows{{{0, 0}, {2, 1}, {0, 0}}}));

    // An unknown medium offers nothing and fails nothing.
    QualityTables unknown = cleared_tables();
    // An id absent from the database still returns 1 and leaves the tables cleared.
    EXPECT_EQ(build_quality_tables(unknown, database.image(), medium_id + 1, 300), 1);
    EXPECT_EQ(modes_and_levels(unknown.QualityTableHigh), Rows{});
}

TEST(QualityTableBuilder, AFailedPrintParameterQueryEndsWithZero) {
    // The record ends inside mode 4's block: its level mask can be read, the
    // parameters of its level cannot.
    MediaRecord record = medium_offering({{1, {{1, 1}}}, {4, {{1, 1}}}});
    // The record is cut to level_params_offset(0, 4, 1) + 4 bytes, so the read of those parameters
    // fails.
    record.size = level_params_offset(0, 4, 1) + 4;
    const OneMedium database(record);
    ASSERT_NE(database.image(), nullptr);
    QualityTables tables = cleared_tables();
    // A return of 0 reports the failed read, while rows written before it are kept.
    EXPECT_EQ(build_quality_tables(tables, database.image(), medium_id, 300), 0);
    // Mode 1 came first and stays filled.
    EXPECT_EQ(tables.QualityTableHigh[2].mode, 1);
}

// Offered rows (mode non-zero) of the chosen table are copied in order to the front of the
// selection table, and their count is returned. High rows 0 and 2 become selections 0 and 1, and
// the count is 2.
TEST(QualityTableBuilder, SelectionCompactsTheOfferedTable) {
    QualityTables tables = cleared_tables();
    // Rows are assigned as {label, mode, level}.
    tables.QualityTableHigh[0] = {"", 4, 8};
    tables.QualityTableHigh[2] = {"", 1, 1};
    tables.QualitySelectionTable[2] = {9, 9};

    EXPECT_EQ(fill_quality_selection(tables, 1 | 2), 2u);
    EXPECT_EQ(tables.QualitySelectionTable[0].mode, 4);
    EXPECT_EQ(tables.QualitySelectionTable[0].level, 8);
    EXPECT_EQ(tables.QualitySelectionTable[1].mode, 1);
    EXPECT_EQ(tables.QualitySelectionTable[1].level, 1);
    EXPECT_EQ(tables.QualitySelectionTable[2].mode, 9) << "a row after the offered ones stays";

    // The flag 0x100 takes the second table, empty here, however full the
    // first one is.
    QualityTables highest = cleared_tables();
    highest.QualityTableHigh = tables.QualityTableHigh;
    EXPECT_EQ(fill_quality_selection(highest, 1 | 0x100), 0u);
    EXPECT_EQ(highest.QualitySelectionTable[0].mode, 0);
    highest.QualityTableHighest[1] = {"", 2, 4};
    // The only offered row, Highest row 1, moves up to selection row 0.
    EXPECT_EQ(fill_quality_selection(highest, 0x100), 1u);
    EXPECT_EQ(highest.QualitySelectionTable[0].mode, 2);
    EXPECT_EQ(highest.QualitySelectionTable[0].level, 4);
}

// The same medium offers mode 2 at level 1 (code 1) and level 2 (code 2). Built at 300 dpi it
// selects level 1, and built at 600 dpi it selects level 2. Clearing the dialog's copy must leave
// the device's copy intact.
TEST(QualityTableBuilder, TheDeviceAndTheDialogKeepTheirOwnTables) {
    const OneMedium database(medium_offering({{2, {{1, 1}, {2, 2}}}}));
    QualityTables device = cleared_tables();
    QualityTables dialog = cleared_tables();
    ASSERT_EQ(build_quality_tables(device, database.image(), medium_id, 300), 1);
    ASSERT_EQ(build_quality_tables(dialog, database.image(), medium_id, 600), 1);
    fill_quality_selection(device, 0);
    fill_quality_selection(dialog, 0);
    EXPECT_EQ(device.QualitySelectionTable[0].level, 1);
    EXPECT_EQ(dialog.QualitySelectionTable[0].level, 2);

    clear_quality_modes(dialog);
    EXPECT_EQ(device.QualityTableHigh[1].level, 1);
    EXPECT_EQ(device.QualitySelectionTable[0].mode, 2);
}

} // namespace
