/*
 * Exercises each table fetcher against a synthetic database in which every table payload names its
 * own section, entry and owner, so a wrong read shows as a wrong payload. The same layout is built
 * once with plain and once with packed entries, and the fixture loads it from a file for each
 * test. Fetchers follow a size query then a fill. The tests check that both calls agree and that
 * tables come from the main file or from a flagged medium's extra block. They also check that keys
 * outside the masks, bad entry numbers, null arguments, a deleted file and a short buffer all give
 * 0.
 */
#include "media_database/clip3_table_fetchers.h"
#include "tests/media_database/loaded_image.h"
#include "tests/support/media_database/database_file.h"
#include "tools/format_writers/media_database/media_db_builder.h"
#include "tools/sample_data/sample_databases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;
using namespace sample_data;
using Bytes = std::vector<std::uint8_t>;

enum class Storage { plain, packed };

constexpr std::uint16_t plain_medium = 201;
constexpr std::uint16_t block_medium = 202;
constexpr std::uint16_t blockless_medium = 204;
constexpr std::uint16_t zero_entries_medium = 205;
constexpr std::uint16_t out_of_range_medium = 206;
// Sections 3 to 12 each get entries 1 to 3, so entry number 4 is past the end everywhere except
// section 3, which gets an extra empty entry.
constexpr int entries_per_section = 3;

// A self-describing container: which section, entry and owner (0 for the
// main file, else the medium whose extra block holds it), then a smooth ramp
// like the curves of a real table.
Bytes table_payload(int slot, int entry, int owner) {
    char label[40];
    // For section 3, entry 2 in the main file, the label is S3E2O0; (7 bytes), followed by 1500
    // big-endian 16-bit values, 3007 bytes in all. At i = 1 the value is (1 × 6 × 3 + 0) / 5 = 3.
    const int length = std::snprintf(label, sizeof label, "S%dE%dO%d;", slot, entry, owner);
    Bytes payload(label, label + length);
    for (int i = 0; i < 1500; ++i) {
        const int value = (i * (slot + 3) * (entry + 1) + owner * 7) / 5;
        payload.push_back(static_cast<std::uint8_t>(value >> 8));
        payload.push_back(static_cast<std::uint8_t>(value));
    }
    return payload;
}

void add_table_sections(SectionSet& sections, int owner, Storage storage, bool with_ingamma) {
    for (int slot = 3; slot <= 12; ++slot) {
        for (int entry = 1; entry <= entries_per_section; ++entry) {
            const Bytes payload = table_payload(slot, entry, owner);
            sections.tables[slot].entries.push_back(storage == Storage::plain
                                                        ? TableEntry::plain(payload)
                                                        : TableEntry::packed(payload));
        }
    }
    // Section 14 gets two entries, always packed, and only where asked: the main file asks, the
    // extra blocks do not.
    if (with_ingamma) {
        for (int entry = 1; entry <= 2; ++entry) {
            sections.tables[14].entries.push_back(
                TableEntry::packed(table_payload(14, entry, owner)));
        }
    }
}

// Entry numbers, each table its own, so that a fetcher reading another
// table's field picks up another payload.
struct TableNumbers {
    std::uint16_t csc1 = 2, csc2 = 3, outgamma = 1, index = 3, table12 = 2;
    std::uint16_t resoparam = 3, ed = 2, table10 = 1;
    // The cases expect table7[0] under mode 1 and table7[2] under mode 4.
    std::array<std::uint16_t, 3> table7 = {2, 3, 1};
    std::uint16_t table11 = 3;
};

// One priority entry allowing print modes 1 and 2, and in mode 1 the levels
// 1 and 2. The tables sit at mode 1, level 2; level 1 holds other numbers.
MediaRecord medium(std::uint16_t id, std::uint32_t flags, const TableNumbers& numbers) {
    PriorityEntry entry;
    entry.key = 2;
    entry.mode_mask = 1 | 2;
    entry.table7_entries = numbers.table7;
    ModeFields& mode1 = entry.mode(1);
    mode1.level_mask = 1 | 2;
    LevelFields& level = mode1.level(2);
    level.print_state = 1;
    level.csc1_entry = numbers.csc1;
    level.csc2_entry = numbers.csc2;
    level.outgamma_entry = numbers.outgamma;
    level.index_entry = numbers.index;
    level.table12_entry = numbers.table12;
    level.resoparam_entry = numbers.resoparam;
    level.ed_entry = numbers.ed;
    level.table10_entry = numbers.table10;
    LevelFields& other = mode1.level(1);
    other.csc1_entry = other.csc2_entry = other.outgamma_entry = other.index_entry = 1;
    other.resoparam_entry = other.ed_entry = other.table12_entry = other.table10_entry = 1;
    MediaRecord record;
    record.id = id;
    record.flags = flags;
    // table11's number sits on the record, not on a level, which is why the mask tests leave
    // table11 out.
    record.table11_entry = numbers.table11;
    record.entries = {entry};
    return record;
}

// Main file and the extra block of block_medium hold tables with the same
// entry numbers and different payloads. blockless_medium is flagged, but the
// only other block belongs to a medium that has no record.
Database table_database(Storage storage) {
    Database database;
    add_table_sections(database.main, 0, storage, true);
    // This fourth, empty entry in section 3 is what out_of_range_medium's csc1 number 4 reaches.
    database.main.tables[3].entries.push_back(TableEntry::plain({}));
    TableNumbers zero;
    // Every number is 0, for the entry-number-0 case.
    zero = {0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}, 0};
    TableNumbers beyond;
    beyond.csc1 = 4; // the empty entry of section 3
    beyond.csc2 = beyond.outgamma = beyond.index = beyond.table12 = 4;
    beyond.resoparam = beyond.ed = beyond.table10 = beyond.table11 = 4;
    beyond.table7 = {4, 4, 4};
    database.records = {medium(plain_medium, 0, {}), medium(block_medium, 8, {}),
                        medium(blockless_medium, 8, {}), medium(zero_entries_medium, 0, zero),
                        medium(out_of_range_medium, 0, beyond)};
    ExtraBlock block;
    block.media_id = block_medium;
    add_table_sections(block.sections, block_medium, storage, false);
    ExtraBlock stray;
    stray.media_id = 999;
    add_table_sections(stray.sections, 999, storage, false);
    database.blocks = {block, stray};
    return database;
}

using Fetch = std::function<std::uint32_t(const MediaDatabaseImage*, std::uint16_t,
                                          const MediaModeKey*, std::uint8_t*, std::uint32_t)>;

struct FetcherCase {
    const char* name;
    Fetch fetch;
    int slot;
    int entry;
    std::uint16_t state; // the key's print state
};

std::vector<FetcherCase> fetcher_cases() {
    // Expected entries are the TableNumbers defaults every normal medium was built with. table10
    // needs state 16 and the rest state 1, and table11 is wrapped because its fetcher takes no
    // key.
    const TableNumbers n;
    auto table11 = [](const MediaDatabaseImage* image, std::uint16_t id, const MediaModeKey*,
                      std::uint8_t* out,
                      std::uint32_t capacity) { return clip3GetTable11(image, id, out, capacity); };
    return {
        {"csc1", clip3GetCsc1Table, 3, n.csc1, 1},
        {"csc2", clip3GetCsc2Table, 4, n.csc2, 1},
        {"outgamma", clip3GetOutGammaTable, 5, n.outgamma, 1},
        {"index", clip3GetIndexTable, 6, n.index, 1},
        {"table7", clip3GetTable7, 7, n.table7[0], 1},
        {"resoparam", clip3GetResoParamTable, 8, n.resoparam, 1},
        {"ed", clip3GetEdTable, 9, n.ed, 1},
        {"table10", clip3GetTable10, 10, n.table10, 16},
        {"table11", table11, 11, n.table11, 1},
        {"table12", clip3GetTable12, 12, n.table12, 1},
    };
}

// What the two calls returned, and the filled buffer.
struct Fetched {
    std::uint32_t queried = 0;
    std::uint32_t filled = 0;
    Bytes bytes;
};

// The caller's two calls: size query, zero-filled buffer of that size, fill.
template <typename Call> Fetched fetch_twice(Call call) {
    Fetched fetched;
    // The fill runs only when the query found something; a zero query leaves filled at 0 and bytes
    // empty.
    fetched.queried = call(nullptr, 0);
    if (fetched.queried != 0) {
        fetched.bytes.assign(fetched.queried, 0);
        fetched.filled = call(fetched.bytes.data(), fetched.queried);
    }
    return fetched;
}

const BuiltDatabase& built_table_database(Storage storage) {
    // Function statics build each storage's database once per run, and every fixture constructs
    // its own DatabaseFile from it.
    if (storage == Storage::plain) {
        static const BuiltDatabase plain = build_database(table_database(Storage::plain));
        return plain;
    }
    static const BuiltDatabase packed = build_database(table_database(Storage::packed));
    return packed;
}

class TableFetchers : public testing::TestWithParam<Storage> {
  protected:
    // The file is loaded at construction, so each test first asserts that the load succeeded.
    TableFetchers() : file_(built_table_database(GetParam())) {
        loaded_ = load_image(file_.path());
    }

    // The key is taken by value so its address stays valid through both of the lambda's calls.
    Fetched fetch(const FetcherCase& c, std::uint16_t id, MediaModeKey key) {
        return fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
            return c.fetch(loaded_.image(), id, &key, out, capacity);
        });
    }

    DatabaseFile file_;
    LoadedImage loaded_;
};

TEST_P(TableFetchers, EveryFetcherReturnsTheStoredTableWithBothCallsAgreeing) {
    ASSERT_TRUE(loaded_.ok());
    for (const FetcherCase& c : fetcher_cases()) {
        // Medium 202 is flagged and has an extra block, so its payloads carry owner 202; medium
        // 201 reads the main file.
        for (const auto& [id, owner] : {std::pair{plain_medium, 0}, {block_medium, 202}}) {
            SCOPED_TRACE(std::string(c.name) + " of medium " + std::to_string(id));
            // Mode 1, level 2 is where medium() placed the tables.
            const Fetched fetched = fetch(c, id, {1, 2, c.state});
            const Bytes expected = table_payload(c.slot, c.entry, owner);
            EXPECT_EQ(fetched.queried, expected.size());
            EXPECT_EQ(fetched.filled, expected.size());
            EXPECT_EQ(fetched.bytes, expected);
        }
    }
}

TEST_P(TableFetchers, InGammaIsTheMainFilesFirstEntryForEveryMedium) {
    ASSERT_TRUE(loaded_.ok());
    const Fetched fetched = fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
        return clip3GetInGammaTable(loaded_.image(), out, capacity);
    });
    // No medium id is passed, and the table is entry 1 of section 14 in the main file.
    const Bytes expected = table_payload(14, 1, 0);
    EXPECT_EQ(fetched.queried, expected.size());
    EXPECT_EQ(fetched.filled, expected.size());
    EXPECT_EQ(fetched.bytes, expected);
}

TEST_P(TableFetchers, StateSpecificTablesNeedTheirState) {
    ASSERT_TRUE(loaded_.ok());
    const MediaModeKey state16{1, 2, 16};
    const MediaModeKey state1{1, 2, 1};
    // ed with state 16 and table10 with state 1 give 0, even at the mode and level that hold their
    // numbers.
    EXPECT_EQ(clip3GetEdTable(loaded_.image(), plain_medium, &state16, nullptr, 0), 0u);
    EXPECT_EQ(clip3GetTable10(loaded_.image(), plain_medium, &state1, nullptr, 0), 0u);
}

TEST_P(TableFetchers, ModesAndLevelsOutsideTheMasksGiveNothing) {
    ASSERT_TRUE(loaded_.ok());
    for (const FetcherCase& c : fetcher_cases()) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // Mode 4 is outside the mask 1 | 2 and level 8 outside mode 1's levels 1 | 2. Mode 3
        // combines the two allowed bits and still gives nothing.
        const Fetched mode4 = fetch(c, plain_medium, {4, 2, c.state});
        if (name == "table7") {
            // Section 7 belongs to the priority entry and mode, allowed or not.
            EXPECT_EQ(mode4.bytes, table_payload(7, TableNumbers{}.table7[2], 0));
        } else if (name != "table11") {
            EXPECT_EQ(mode4.queried, 0u);
            EXPECT_EQ(fetch(c, plain_medium, {1, 8, c.state}).queried, 0u);
        }
        // table11 is per record, so mode and level do not filter it.
        if (name != "table11") {
            EXPECT_EQ(fetch(c, plain_medium, {3, 2, c.state}).queried, 0u);
        }
    }
}

TEST_P(TableFetchers, MissingEmptyAndUnreachableEntriesGiveNothing) {
    ASSERT_TRUE(loaded_.ok());
    for (const FetcherCase& c : fetcher_cases()) {
        SCOPED_TRACE(c.name);
        const MediaModeKey key{1, 2, c.state};
        // Entry number 0, one past the section (an empty entry for csc1), a
        // flagged medium whose block is missing, a medium that is not there.
        for (const std::uint16_t id :
             {zero_entries_medium, out_of_range_medium, blockless_medium, std::uint16_t{777}}) {
            SCOPED_TRACE(id);
            // Both a size query and a fill into 8 bytes must give 0.
            EXPECT_EQ(c.fetch(loaded_.image(), id, &key, nullptr, 0), 0u);
            Bytes buffer(8, 0);
            EXPECT_EQ(c.fetch(loaded_.image(), id, &key, buffer.data(), 8), 0u);
        }
        // A null image gives 0 for every fetcher, as do a null key for csc1 and a null image for
        // ingamma.
        EXPECT_EQ(c.fetch(nullptr, plain_medium, &key, nullptr, 0), 0u);
    }
    EXPECT_EQ(clip3GetCsc1Table(loaded_.image(), plain_medium, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(clip3GetInGammaTable(nullptr, nullptr, 0), 0u);
}

TEST_P(TableFetchers, ADeletedFileGivesNothing) {
    ASSERT_TRUE(loaded_.ok());
    // The image stays loaded but its file is removed, and every fetcher, ingamma too, then returns
    // 0 even for the size query.
    ASSERT_EQ(std::remove(file_.path().c_str()), 0);
    for (const FetcherCase& c : fetcher_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fetch(c, plain_medium, {1, 2, c.state}).queried, 0u);
    }
    EXPECT_EQ(clip3GetInGammaTable(loaded_.image(), nullptr, 0), 0u);
}

TEST_P(TableFetchers, AFillThatDoesNotFitFailsWithoutWriting) {
    ASSERT_TRUE(loaded_.ok());
    std::vector<FetcherCase> cases = fetcher_cases();
    // ingamma joins the cases through a wrapper that drops the id and key; its slot and entry
    // fields are not read in this test.
    cases.push_back(
        {"ingamma",
         [](const MediaDatabaseImage* image, std::uint16_t, const MediaModeKey*, std::uint8_t* out,
            std::uint32_t capacity) { return clip3GetInGammaTable(image, out, capacity); },
         14, 1, 1});
    for (const FetcherCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaModeKey key{1, 2, c.state};
        const std::uint32_t size = c.fetch(loaded_.image(), plain_medium, &key, nullptr, 0);
        // A size above 1 keeps room nonzero.
        ASSERT_GT(size, 1u);
        // Exactly the room given, so that a byte written past it shows.
        const std::uint32_t room = size - 1;
        const auto buffer = std::make_unique<std::uint8_t[]>(room);
        std::fill_n(buffer.get(), room, 0xEE);
        // A buffer one byte short of the table must return 0, and every 0xEE must still be there
        // afterwards.
        EXPECT_EQ(c.fetch(loaded_.image(), plain_medium, &key, buffer.get(), room), 0u);
        EXPECT_TRUE(std::all_of(buffer.get(), buffer.get() + room,
                                [](std::uint8_t byte) { return byte == 0xEE; }));
    }
}

TEST(SampleDatabaseTables, CompressedAndPlainTablesReadBack) {
    constexpr int model = 2200;
    const DatabaseFile file(build_database(sample_database(model)));
    LoadedImage loaded = load_image(file.path());
    ASSERT_TRUE(loaded.ok());
    const MediaModeKey key{2, 1, 1};
    // Medium 101 (plain) reads the main file, 104 (photo) its extra block.
    for (const auto& [id, entry, owner] : {std::tuple{101, 1, 0}, {104, 2, 104}}) {
        SCOPED_TRACE(id);
        const auto medium = static_cast<std::uint16_t>(id);
        // Medium 101's csc1 is entry 1 of the main file and 104's is entry 2 of its own block;
        // outgamma is entry 1 for both, each from its own source.
        const auto csc1 = fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
            return clip3GetCsc1Table(loaded.image(), medium, &key, out, capacity);
        });
        EXPECT_EQ(csc1.bytes,
                  sample_table_container(model, 3, entry, owner, SampleTables::plausible));
        const auto outgamma = fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
            return clip3GetOutGammaTable(loaded.image(), medium, &key, out, capacity);
        });
        EXPECT_EQ(outgamma.bytes,
                  sample_table_container(model, 5, 1, owner, SampleTables::plausible));
    }
    const auto ingamma = fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
        return clip3GetInGammaTable(loaded.image(), out, capacity);
    });
    // ingamma is section 14, entry 1 of the main file, the same for every medium.
    EXPECT_EQ(ingamma.bytes, sample_table_container(model, 14, 1, 0, SampleTables::plausible));
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, TableFetchers,
                         testing::Values(Storage::plain, Storage::packed),
                         [](const testing::TestParamInfo<Storage>& info) {
                             // Names the runs Plain and Compressed.
                             return info.param == Storage::plain ? "Plain" : "Compressed";
                         });

} // namespace
