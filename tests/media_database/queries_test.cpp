/*
 * Tests the clip3 query functions on images loaded from builder databases through the
 * MediaDbImageTest fixture, comparing each answer with the builder's fields in database_. Records
 * are asked for by id (records[0] answers as 101) and results are counts, lengths, masks, or 1 and
 * 0 for found and not found. The image keeps state between calls: filters hide records and change
 * the count, and clip3SelectPriority chooses the entry that later priority, mode and level queries
 * read, so calls follow the driver's order. Edge cases run as a parameterized suite, each
 * reshaping a fresh typical database before loading it.
 */
#include "media_database/clip3_queries.h"
#include "media_database/clip3_records.h"
#include "tests/media_database/loaded_image.h"
#include "tests/support/media_database/database_file.h"
#include "tests/support/media_database/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;

using MediaDbQueries = MediaDbImageTest;

// The driver's own sequence at page start, for one medium and both priorities.
TEST_F(MediaDbQueries, DriverSequenceReturnsTheBuildersValues) {
    load(typical_database());
    const MediaRecord& medium = database_.records[0];
    // Rule 1 hides media with flag 16, leaving 4 of the 5 records.
    EXPECT_EQ(clip3FilterMediaByFlags(image(), 16, 1), 4);

    std::uint16_t codes[2] = {0xEEEE, 0xEEEE};
    ASSERT_EQ(clip3GetMediaCodes(image(), 101, codes), 1);
    EXPECT_EQ(codes[0], medium.code1);
    EXPECT_EQ(codes[1], medium.code2);
    std::uint32_t flags = 0;
    ASSERT_EQ(clip3GetMediaFlags(image(), 101, &flags), 1);
    EXPECT_EQ(flags, medium.flags);
    std::uint32_t mask = 0;
    // Returns the number of priority entries, 2 here, and writes the mask.
    EXPECT_EQ(clip3GetPriorityMask(image(), 101, 1, &mask), 2);
    EXPECT_EQ(mask, medium.priority_mask);

    for (std::size_t e = 0; e < 2; ++e) {
        const PriorityEntry& entry = medium.entries[e];
        SCOPED_TRACE(entry.key);
        // Selecting an entry's key makes the following queries read that entry.
        ASSERT_EQ(clip3SelectPriority(image(), 101, entry.key), 1);
        std::uint32_t priority_flags = 0;
        ASSERT_EQ(clip3GetPriorityFlags(image(), 101, &priority_flags), 1);
        EXPECT_EQ(priority_flags, entry.flags);
        EXPECT_EQ(clip3GetModeMask(image(), 101), entry.mode_mask);
        EXPECT_EQ(clip3GetLevelMask(image(), 101, 2), entry.modes[1].level_mask);
        // Levels are bit values: 1, 2, 4 and 8 select levels[0] to levels[3], while modes 1 and 2
        // select modes[0] and modes[1].
        const LevelFields& level = entry.modes[1].levels[1]; // mode 2, level 2
        const std::uint16_t state = clip3GetModeLevelState(image(), 101, 2, 2);
        EXPECT_EQ(state, level.print_state);
        std::uint16_t params[6] = {};
        ASSERT_EQ(clip3GetPrintParams(image(), 101, 2, 2, params), 1);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(params[i], level.print_params[i]) << i;
        }
        // The key carries the state just read, as the driver passes it to the hint queries.
        const MediaModeKey key = {2, 2, state};
        std::uint32_t hint = 0;
        ASSERT_EQ(clip3PreprocHint(image(), 101, &key, &hint), 1);
        EXPECT_EQ(hint, level.preproc_hint);
        ASSERT_EQ(clip3Csc1Hint(image(), 101, &key, &hint), 1);
        EXPECT_EQ(hint, level.csc1_hint);
    }
}

struct EdgeCase {
    const char* name;
    std::function<void(Database&)> shape;
    std::function<void(MediaDatabaseImage*, const Database&)> check;
};

void no_change(Database&) {}

// A function-local static, built once, so INSTANTIATE_TEST_SUITE_P can read its size while suites
// are being registered.
const std::vector<EdgeCase>& edge_cases() {
    static const std::vector<EdgeCase> all = {
        {"hidden first record passes the id to the next", no_change,
         [](MediaDatabaseImage* image, const Database& db) {
             // Group 9 under rule 1 leaves 2 records visible; queries for 103 then answer from
             // records[3].
             EXPECT_EQ(clip3FilterMediaByGroup(image, 9, 1), 2);
             std::uint16_t codes[2] = {};
             ASSERT_EQ(clip3GetMediaCodes(image, 103, codes), 1);
             EXPECT_EQ(codes[1], db.records[3].code2);
             EXPECT_EQ(clip3GetMediaGroup(image, 103), 9u);
         }},
        {"no priority entries returns 0 with the mask written",
         [](Database& db) {
             db.records[0].entries.clear();
             db.records[0].size = 1346;
         },
         [](MediaDatabaseImage* image, const Database& db) {
             std::uint32_t mask = 0;
             // With no entries the mask is still written but the count is 0, and no mode mask is
             // in force.
             EXPECT_EQ(clip3GetPriorityMask(image, 101, 1, &mask), 0);
             EXPECT_EQ(mask, db.records[0].priority_mask);
             EXPECT_EQ(clip3GetModeMask(image, 101), 0);
         }},
        {"one entry is in force whatever its key", no_change,
         [](MediaDatabaseImage* image, const Database& db) {
             const PriorityEntry& entry = db.records[4].entries[0];
             EXPECT_EQ(db.records[4].selected_priority, 2u);
             // Mode 1, level 4 reads levels[2] of the single entry.
             EXPECT_EQ(clip3GetModeMask(image, 104), entry.mode_mask);
             EXPECT_EQ(clip3GetModeLevelState(image, 104, 1, 4),
                       entry.modes[0].levels[2].print_state);
         }},
        {"selection outside the mask keeps the previous one", no_change,
         [](MediaDatabaseImage* image, const Database& db) {
             // Key 8 lies outside the mask, so selection fails and key 4's entry, entries[1],
             // stays selected.
             ASSERT_EQ(clip3SelectPriority(image, 101, 4), 1);
             EXPECT_EQ(clip3SelectPriority(image, 101, 8), 0);
             std::uint32_t flags = 0;
             ASSERT_EQ(clip3GetPriorityFlags(image, 101, &flags), 1);
             EXPECT_EQ(flags, db.records[0].entries[1].flags);
         }},
        {"language codes compare exactly", no_change,
         [](MediaDatabaseImage* image, const Database&) {
             char name[64];
             // An unlisted language gives 65535, a listed one with an empty slot gives 0,
             // otherwise the name's length.
             EXPECT_EQ(clip3GetMediaName(image, 101, "en", name), 65535);
             EXPECT_EQ(clip3GetMediaName(image, 101, "E", name), 65535);
             EXPECT_EQ(clip3GetMediaName(image, 101, "ENG", name), 65535);
             EXPECT_EQ(clip3GetMediaName(image, 101, "JA", name), 0) << "empty name slot";
             EXPECT_EQ(clip3GetMediaName(image, 101, "IT", name), 12);
             EXPECT_EQ(std::string(name), "Carta comune");
         }},
        {"a level outside the level mask gives 0 though its bytes are filled", no_change,
         [](MediaDatabaseImage* image, const Database& db) {
             // Level 8 has data in the builder but lies outside the mode's level mask, so both
             // queries give 0.
             ASSERT_NE(db.records[0].entries[0].modes[0].levels[3].print_state, 0);
             EXPECT_EQ(clip3GetModeLevelState(image, 101, 1, 8), 0);
             std::uint16_t params[6] = {};
             EXPECT_EQ(clip3GetPrintParams(image, 101, 1, 8, params), 0);
             EXPECT_EQ(clip3GetModeLevelState(image, 101, 4, 1), 0) << "mode 4 not allowed";
         }},
        {"flag filter hiding everything",
         [](Database& db) {
             for (MediaRecord& record : db.records) {
                 record.flags |= 16;
             }
         },
         [](MediaDatabaseImage* image, const Database&) {
             // With every record flagged, rule 1 hides them all: the count is 0, position 1 has no
             // id and no mode mask is in force.
             EXPECT_EQ(clip3FilterMediaByFlags(image, 16, 1), 0);
             EXPECT_EQ(clip3CountMedia(image), 0);
             std::uint16_t id = 0;
             EXPECT_EQ(clip3GetMediaIdAt(image, 1, &id), 0);
             EXPECT_EQ(clip3GetModeMask(image, 101), 0);
         }},
        {"group filter rule 2 keeps the record of the group",
         [](Database& db) {
             // Three copies of record 0 share its id, in groups 1, 5 and 3; the fourth record has
             // another id.
             db.records = {db.records[0], db.records[0], db.records[0], db.records[2]};
             db.records[0].group = 1;
             db.records[1].group = 5;
             db.records[2].group = 3;
         },
         [](MediaDatabaseImage* image, const Database&) {
             // Rule 2 keeps, among records sharing an id, the one in group 5, leaving 2 visible.
             EXPECT_EQ(clip3FilterMediaByGroup(image, 5, 2), 2);
             const std::uint8_t hidden = 1;
             std::uint8_t status[4];
             for (int r = 1; r <= 4; ++r) {
                 // Field 2 of a 1-based record gives its hidden status, 1 for hidden; the other
                 // outputs are not wanted.
                 clip3GetRecordField(image, r, 2, &status[r - 1], nullptr, nullptr);
             }
             EXPECT_EQ(status[0], hidden);
             EXPECT_EQ(status[1], 0);
             EXPECT_EQ(status[2], hidden);
             EXPECT_EQ(status[3], 0) << "another id stays";
         }},
        {"group filter rule 2 keeps the first when none has the group",
         [](Database& db) {
             db.records = {db.records[0], db.records[0]};
             db.records[0].group = 1;
             db.records[1].group = 3;
         },
         [](MediaDatabaseImage* image, const Database&) {
             // Neither copy is in group 5, so the first is kept and the second hidden.
             EXPECT_EQ(clip3FilterMediaByGroup(image, 5, 2), 1);
             std::uint8_t first = 0xEE;
             std::uint8_t second = 0xEE;
             clip3GetRecordField(image, 1, 2, &first, nullptr, nullptr);
             clip3GetRecordField(image, 2, 2, &second, nullptr, nullptr);
             EXPECT_EQ(first, 0);
             EXPECT_EQ(second, 1);
         }},
    };
    return all;
}

class MediaDbQueryEdges : public MediaDbQueries, public testing::WithParamInterface<std::size_t> {};

TEST_P(MediaDbQueryEdges, Holds) {
    // Each run reshapes its own copy of the typical database, then checks against database_, the
    // fixture's loaded copy.
    const EdgeCase& edge = edge_cases()[GetParam()];
    Database database = typical_database();
    edge.shape(database);
    load(database);
    edge.check(image(), database_);
}

// One test per edge case, indexed by its position in edge_cases().
INSTANTIATE_TEST_SUITE_P(Cases, MediaDbQueryEdges,
                         testing::Range<std::size_t>(0, edge_cases().size()));

TEST_F(MediaDbQueries, NameComesFromTheBlocksLanguageList) {
    load(extra_block_database());
    char name[64];
    // The block lists "FR" first and "EN" second; the names stay the record's.
    ASSERT_EQ(clip3GetMediaName(image(), 101, "FR", name), 11);
    EXPECT_EQ(std::string(name, 11), "Plain Paper");
    ASSERT_EQ(clip3GetMediaName(image(), 101, "EN", name), 16);
    EXPECT_EQ(std::string(name, 16), "Papier ordinaire");
    // JA is not in the block's list, so 101 has no such language.
    EXPECT_EQ(clip3GetMediaName(image(), 101, "JA", name), 65535);
    // Unflagged media keep the main list.
    ASSERT_EQ(clip3GetMediaName(image(), 103, "JA", name), 9);
    EXPECT_EQ(std::string(name, 9), "Coated JA");
}

TEST_F(MediaDbQueries, LongNamesAreCopiedWholeAndNeverOverrun) {
    load(typical_database());
    // Exactly the 64 bytes the name query may write, so any overrun shows.
    const auto exact = std::make_unique<char[]>(64);
    // A 64-character name fills the buffer with no room for a terminator.
    ASSERT_EQ(clip3GetMediaName(image(), 103, "EN", exact.get()), 64);
    EXPECT_EQ(std::string(exact.get(), 64), long_name());

    char whole[65];
    std::memset(whole, 'x', sizeof whole);
    // The bounded form terminates the string and returns the full length even when it must cut:
    // with 10 bytes it keeps 9 characters.
    ASSERT_EQ(clip3GetMediaNameBounded(image(), 103, "EN", whole, sizeof whole), 64);
    EXPECT_EQ(std::string(whole), long_name());

    char short_buffer[10];
    ASSERT_EQ(clip3GetMediaNameBounded(image(), 103, "EN", short_buffer, sizeof short_buffer), 64);
    EXPECT_EQ(std::string(short_buffer), long_name().substr(0, 9));
    // A zero-length buffer, a null language or a null image gives 0.
    EXPECT_EQ(clip3GetMediaNameBounded(image(), 103, "EN", short_buffer, 0), 0);
    EXPECT_EQ(clip3GetMediaName(image(), 103, nullptr, exact.get()), 0);
    EXPECT_EQ(clip3GetMediaName(nullptr, 103, "EN", exact.get()), 0);
}

TEST_F(MediaDbQueries, BoundedNameIsEmptyWhenThereIsNone) {
    load(typical_database());
    struct Case {
        const char* name;
        std::uint16_t id;
        const char* language;
        std::uint16_t result;
    };
    const Case cases[] = {
        {"language not listed", 103, "en", 65535},
        {"no name in the language", 101, "JA", 0},
        {"unknown medium", 999, "EN", 0},
        {"no language", 103, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling with 'x' first shows that the empty string is written, not left over.
        char name[65];
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(clip3GetMediaNameBounded(image(), c.id, c.language, name, sizeof name), c.result);
        EXPECT_STREQ(name, "");
    }
}

TEST_F(MediaDbQueries, WholeDatabaseQueries) {
    load(typical_database());
    MediaDatabaseInfo info;
    // Filled with 'x' so the string checks fail unless terminators are written.
    std::memset(&info, 'x', sizeof info);
    ASSERT_EQ(clip3GetDbInfo(image(), &info), 1);
    EXPECT_STREQ(info.format_version, "3.0");
    EXPECT_STREQ(info.database_version, "2.1");
    EXPECT_STREQ(info.text25, "R07");
    EXPECT_EQ(clip3GetDbInfo(image(), nullptr), 0);
    EXPECT_EQ(clip3GetDbInfo(nullptr, &info), 0);

    EXPECT_EQ(clip3CountMedia(image()), 5);
    std::uint16_t id = 0;
    // Positions are 1-based among visible records: 2 gives 102, and 6 is past the 5.
    ASSERT_EQ(clip3GetMediaIdAt(image(), 2, &id), 1);
    EXPECT_EQ(id, 102);
    EXPECT_EQ(clip3GetMediaIdAt(image(), 6, &id), 0);
    std::uint32_t value = 0;
    ASSERT_EQ(clip3GetDbValue13(image(), &value), 1);
    EXPECT_EQ(value, database_.main.db_value13);

    std::uint32_t mask = 0xFFFFFFFF;
    // Priority keys 2 and 4 across the records combine to mask 6.
    EXPECT_EQ(clip3CollectPriorityMask(image(), &mask), 2);
    EXPECT_EQ(mask, 6u);
    std::uint32_t groups[20] = {};
    // Groups 7 and 9 here; a null buffer still gives the count.
    EXPECT_EQ(clip3ListMediaGroups(image(), groups), 2);
    EXPECT_EQ(groups[0], 7u);
    EXPECT_EQ(groups[1], 9u);
    EXPECT_EQ(clip3ListMediaGroups(image(), nullptr), 2);

    EXPECT_EQ(clip3FilterMediaByFlags(image(), 16, 2), 1) << "rule 2 keeps flagged media only";
    EXPECT_EQ(clip3FilterMediaByFlags(image(), 16, 3), 0);
    EXPECT_EQ(clip3CountMedia(image()), 5) << "another rule only clears the flag filter";

    // The priority filter selects the priority in every record that offers it.
    EXPECT_EQ(clip3FilterMediaByPriority(image(), 2), 3);
    // Records that offer no priority 2 are hidden, leaving 3, and 103 now answers from its
    // entries[0].
    EXPECT_EQ(clip3CountMedia(image()), 3);
    EXPECT_EQ(clip3GetModeLevelState(image(), 103, 1, 1),
              database_.records[2].entries[0].modes[0].levels[0].print_state);
    // Rerun with key 4, the hiding is worked out afresh rather than added to the previous filter,
    // so 4 stay.
    EXPECT_EQ(clip3FilterMediaByPriority(image(), 4), 4) << "rerunning recomputes its hiding";
}

TEST_F(MediaDbQueries, UncalledValueGettersReadTheirFields) {
    load(typical_database());
    const MediaRecord& r = database_.records[0];
    const PriorityEntry& entry = r.entries[0];
    const LevelFields& level = entry.modes[1].levels[2]; // mode 2, level 4
    const MediaModeKey key = {2, 4, level.print_state};
    MediaDatabaseImage* db = image();
    using Getter = std::function<std::uint32_t()>;
    // Wrappers for out-parameter getters: a failing call shows as 0xDEAD rather than as a zero
    // that could match a field.
    const auto out16 = [](auto call) {
        return [call] {
            std::uint16_t v = 0;
            return call(&v) ? std::uint32_t{v} : 0xDEADu;
        };
    };
    const auto out32 = [](auto call) {
        return [call] {
            std::uint32_t v = 0;
            return call(&v) ? v : 0xDEADu;
        };
    };
    // Selectors 0 and 1 pick two different fields, and 2 gives 0.
    const std::vector<std::pair<Getter, std::uint32_t>> getters = {
        {[=] { return std::uint32_t{clip3GetMediaSourceMask(db, 101, 0)}; }, r.value14},
        {[=] { return std::uint32_t{clip3GetMediaSourceMask(db, 101, 1)}; }, r.source_mask},
        {[=] { return std::uint32_t{clip3GetMediaSourceMask(db, 101, 2)}; }, 0},
        {[=] { return std::uint32_t{clip3GetMediaValue18(db, 101, 0)}; }, r.value18},
        {[=] { return std::uint32_t{clip3GetMediaValue18(db, 101, 1)}; }, r.value20},
        {[=] { return std::uint32_t{clip3GetMediaValue18(db, 101, 2)}; }, 0},
        {[=] { return std::uint32_t{clip3GetMediaValue22(db, 101)}; }, r.value22},
        {[=] { return clip3GetMediaGroup(db, 101); }, r.group},
        {out16([=](std::uint16_t* v) { return clip3GetMediaValue30(db, 101, v); }), r.value30},
        {out32([=](std::uint32_t* v) { return clip3GetPriorityMask(db, 101, 0, v); }),
         r.second_priority_mask},
        {out16([=](std::uint16_t* v) { return clip3GetLevelParam20(db, 101, 2, 4, v); }),
         level.value20},
        {[=] { return std::uint32_t{clip3GetLevelParam22(db, 101, 2, 4)}; }, level.value22},
        {out32([=](std::uint32_t* v) { return clip3GetLevelParam38(db, 101, &key, v); }),
         level.values38_to_54[0]},
        {out32([=](std::uint32_t* v) { return clip3GetLevelParam42(db, 101, &key, v); }),
         level.values38_to_54[1]},
        {out32([=](std::uint32_t* v) { return clip3GetLevelParam46(db, 101, &key, v); }),
         level.values38_to_54[2]},
        {out32([=](std::uint32_t* v) { return clip3GetLevelParam50(db, 101, &key, v); }),
         level.values38_to_54[3]},
        {out32([=](std::uint32_t* v) { return clip3GetLevelParam54(db, 101, &key, v); }),
         level.values38_to_54[4]},
        {[=] { return std::uint32_t{clip3GetLevelTableParam(db, 101, 1, &key)}; },
         level.table_param1},
        {[=] { return std::uint32_t{clip3GetLevelTableParam(db, 101, 2, &key)}; },
         level.table_param2},
        {[=] { return std::uint32_t{clip3GetLevelTableParam(db, 101, 3, &key)}; }, 0},
        {[=] { return std::uint32_t{clip3GetLevelTableParam(db, 101, 1, nullptr)}; }, 0},
    };
    for (std::size_t i = 0; i < getters.size(); ++i) {
        EXPECT_EQ(getters[i].first(), getters[i].second) << "getter " << i;
    }
    std::uint16_t defaults[3] = {};
    // Key 4 picks entries[1], whose three defaults are written in order; key 8 matches no entry of
    // 101.
    ASSERT_EQ(clip3GetPriorityDefaults(db, 101, 4, defaults), 1);
    EXPECT_EQ(defaults[0], r.entries[1].default_mode);
    EXPECT_EQ(defaults[1], r.entries[1].default2);
    EXPECT_EQ(defaults[2], r.entries[1].default3);
    EXPECT_EQ(clip3GetPriorityDefaults(db, 101, 8, defaults), 0);
    EXPECT_EQ(clip3GetPriorityDefaults(db, 104, 2, defaults), 0) << "no entry has the key";
}

TEST_F(MediaDbQueries, LevelEntriesComeFromTheMediumsSections) {
    Database database = extra_block_database();
    // The main lists 15 and 16 each hold one entry, numbered from 1, and records[2]'s level asks
    // for entry 2.
    database.main.level_list15 = {{0x15A, 0x15B, {1, 2, 3}}};
    database.main.level_list16 = {{0x16A, 0x16B, {4, 5, 6}}};
    database.records[2].entries[1].modes[0].levels[0].level_list15_entry = 2;
    load(database);
    std::uint32_t second = 0;
    std::uint8_t bytes[13] = {};
    const MediaModeKey key = {1, 1, 0};
    // Returns the entry's first value and writes its second value and its bytes.
    EXPECT_EQ(clip3GetLevelEntry15(image(), 102, &key, &second, bytes), 0x15Au);
    EXPECT_EQ(second, 0x15Bu);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(clip3GetLevelEntry16(image(), 102, &key, &second, bytes), 0x16Au);
    EXPECT_EQ(bytes[0], 4);
    // 101 reads its block's list, whose entry 1 differs from the main one.
    EXPECT_EQ(clip3GetLevelEntry15(image(), 101, &key, &second, bytes), 0xB15u);
    EXPECT_EQ(second, 101u);
    // An entry number beyond the list gives 0.
    EXPECT_EQ(clip3GetLevelEntry15(image(), 103, &key, &second, bytes), 0u);
    EXPECT_EQ(clip3GetLevelEntry15(image(), 101, nullptr, &second, bytes), 0u);
}

} // namespace
