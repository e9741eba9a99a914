/*
 * Builds a media database whose section 3 holds good and deliberately damaged entries, writes it
 * to a file, loads that file as an image and checks what clip3ReadTable returns for each entry.
 * Each case reads twice, first with a null output to learn the size, then into a buffer of that
 * size. Other tests cover entry counts of zero or below, a file cut short or rewritten after
 * loading, and a null image.
 */
#include "media_database/clip3_table_reader.h"
#include "tests/media_database/loaded_image.h"
#include "tests/support/media_database/database_file.h"
#include "tools/format_writers/media_database/lz_encoder.h"
#include "tools/format_writers/media_database/media_db_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;
using Bytes = std::vector<std::uint8_t>;

// The top bit of a length word; the raw entries below set it over byte counts of 0 to 5, and the
// cases expect both calls on them to fail.
constexpr std::uint32_t compressed = 0x80000000u;

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// LZ code of ten letters less its last byte, so decoding needs bytes past the stream; the case for
// entry 8 still expects the size query to give 10.
Bytes truncated_code() {
    Bytes code = lz_compress(text("ABCDEFGHIJ"));
    code.pop_back();
    return code;
}

// Section 3 holds one good entry of each kind and the damaged ones; its slot
// claims two entries more than it holds, so the walk runs out of section.
constexpr int stored_entries = 14;
constexpr int claimed_entries = stored_entries + 2;

// Entries are numbered from 1 in push order: 1 plain, 2 to 7 the short compressed words, 8 to 13
// the compressed streams, 14 the raw entry whose word claims 100 bytes over 10.
Database reader_database() {
    Database database;
    std::vector<TableEntry>& entries = database.main.tables[3].entries;
    entries.push_back(TableEntry::plain(text("plain container")));
    for (std::uint32_t m = 0; m <= 5; ++m) {
        entries.push_back(TableEntry::raw(compressed | m, Bytes(m, 0)));
    }
    entries.push_back(TableEntry::compressed(10, truncated_code()));
    entries.push_back(TableEntry::compressed(4, {0x00, 0x00, 0x05}));
    entries.push_back(TableEntry::compressed(0x7FFFFFFF, {0x00, 0x00, 0x00}));
    entries.push_back(TableEntry::compressed(8, {0x01, 0x00, 'A', 0x00}));
    entries.push_back(TableEntry::compressed(0, {}));
    entries.push_back(TableEntry::packed(text("packed container, packed container")));
    entries.push_back(TableEntry::raw(100, text("ten bytes.")));
    // Claims 16 entries where 14 are stored, so entry 15 starts beyond the section.
    database.main.slot_overrides[3].count = claimed_entries;
    database.main.tables[4].entries.push_back(TableEntry::plain(Bytes(200, 0x44)));
    return database;
}

struct ReaderCase {
    const char* name;
    int entry;
    std::uint32_t size; // 0: both calls must fail
    Bytes data;
};

class TableReader : public testing::Test {
  protected:
    // file_ is built from built_, which works only because built_ is declared before file_.
    TableReader() : built_(build_database(reader_database())), file_(built_) {
        loaded_ = load_image(file_.path());
    }

    // A null output with capacity 0 asks only for the size; the default count of 16 leaves entries
    // 14 and 15 bounded by the section size alone.
    std::uint32_t read(int entry, std::uint8_t* output, std::uint32_t capacity = 0,
                       int count = claimed_entries) {
        return clip3ReadTable(loaded_.image(), built_.section_offset[3], built_.section_size[3],
                              count, entry, output, capacity);
    }

    // File offset of the data of an entry of section 3, after its length word.
    std::uint64_t entry_data_offset(int entry) const {
        // Skips the word at the section's start. For entry 2 the result is offset + 4 + (4 + 15) +
        // 4 = offset + 27.
        std::uint64_t position = built_.section_offset[3] + 4;
        const Database database = reader_database();
        const std::vector<TableEntry>& entries = database.main.tables.at(3).entries;
        for (int e = 1; e < entry; ++e) {
            // Uses the stored byte count, not the length word, which differs for the raw entries.
            position += 4 + entries[static_cast<std::size_t>(e - 1)].data.size();
        }
        return position + 4;
    }

    BuiltDatabase built_;
    DatabaseFile file_;
    LoadedImage loaded_;
};

TEST_F(TableReader, GoodAndDamagedEntries) {
    ASSERT_TRUE(loaded_.ok());
    Bytes early_end(8, 0);
    early_end[0] = 'A';
    const std::vector<ReaderCase> cases = {
        {"entry number 0", 0, 0, {}},
        {"plain entry", 1, 15, text("plain container")},
        {"compressed entry of 0 bytes", 2, 0, {}},
        {"compressed entry of 1 byte", 3, 0, {}},
        {"compressed entry of 2 bytes", 4, 0, {}},
        {"compressed entry of 3 bytes", 5, 0, {}},
        {"compressed entry of 4 bytes", 6, 0, {}},
        {"compressed entry of 5 bytes", 7, 0, {}},
        {"code needing bytes beyond its end", 8, 10, {}},
        {"distance beyond the bytes produced", 9, 4, {}},
        {"unpacked size 0x7FFFFFFF", 10, 0, {}},
        {"end code before the unpacked size", 11, 8, early_end},
        {"unpacked size 0", 12, 0, {}},
        {"compressed container", 13, 34, text("packed container, packed container")},
        {"length word running past the section end", 14, 0, {}},
        {"length word beyond the section", 15, 0, {}},
        {"entry number one past the claimed count", claimed_entries + 1, 0, {}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t queried = read(c.entry, nullptr);
        // At least one byte, so the filling call gets a non-null buffer even in cases of size 0.
        Bytes output(std::max<std::uint32_t>(c.size, 1), 0);
        const std::uint32_t filled = read(c.entry, output.data(), output.size());
        if (c.data.empty()) {
            // The size of a damaged stream is known before it is decoded.
            EXPECT_EQ(queried, c.size);
            EXPECT_EQ(filled, 0u);
        } else {
            EXPECT_EQ(queried, c.size);
            EXPECT_EQ(filled, c.size);
            EXPECT_EQ(output, c.data);
        }
    }
}

TEST_F(TableReader, EntriesBeyondTheGivenCountAreNotRead) {
    ASSERT_TRUE(loaded_.ok());
    EXPECT_EQ(read(1, nullptr, 0, 0), 0u);
    EXPECT_EQ(read(1, nullptr, 0, -3), 0u);
    EXPECT_EQ(read(2, nullptr, 0, 1), 0u);
    EXPECT_EQ(read(1, nullptr, 0, 1), 15u);
}

TEST_F(TableReader, AFileCutShortAfterLoadingGivesNothing) {
    ASSERT_TRUE(loaded_.ok());
    BuiltDatabase cut = built_;
    // Cuts 7 bytes into entry 1's 15 data bytes, which begin 8 bytes into the section; the image
    // was loaded before the cut, yet both calls are expected to fail.
    cut.truncate(built_.section_offset[3] + 4 + 4 + 7);
    ASSERT_TRUE(cut.write(file_.path()));
    Bytes output(15, 0);
    EXPECT_EQ(read(1, nullptr), 0u);
    EXPECT_EQ(read(1, output.data(), 15), 0u);
}

TEST_F(TableReader, AnEntryThatGrewSinceTheSizeQueryIsNotWritten) {
    ASSERT_TRUE(loaded_.ok());
    constexpr int packed_entry = 13;
    const std::uint32_t queried = read(packed_entry, nullptr);
    ASSERT_EQ(queried, 34u);
    // The file changes between the two calls: the entry now unpacks larger.
    BuiltDatabase grown = built_;
    // The compressed entry's data begins with its unpacked size; 4096 needs far more room than the
    // 34 bytes queried.
    grown.patch_u32(entry_data_offset(packed_entry), 4096);
    ASSERT_TRUE(grown.write(file_.path()));
    const auto output = std::make_unique<std::uint8_t[]>(queried);
    // Marks every byte so the check below proves the refused read wrote none.
    std::fill_n(output.get(), queried, 0xEE);
    EXPECT_EQ(read(packed_entry, output.get(), queried), 0u);
    EXPECT_TRUE(std::all_of(output.get(), output.get() + queried,
                            [](std::uint8_t byte) { return byte == 0xEE; }));
}

TEST_F(TableReader, ANullImageGivesNothing) {
    EXPECT_EQ(clip3ReadTable(nullptr, built_.section_offset[3], built_.section_size[3],
                             claimed_entries, 1, nullptr, 0),
              0u);
}

} // namespace
