/*
 * Exercises the accessors over a loaded database image: record fields by record and field number,
 * the medium lookup that skips hidden records, the priority entry picked by a record's selection,
 * mode and level reads gated by masks, section offsets, and extra blocks found by media id. Each
 * test builds a database through the fixture and loads its image. It then compares accessor
 * results against the builder's source values in database_ or the built file in built_. Record
 * numbers start at 1, and every failed read returns 0. clip3SetRecordField changes the image in
 * place, so later reads in the same test see its writes.
 */
#include "media_database/clip3_record_body.h"
#include "media_database/clip3_records.h"
#include "media_database/clip3_sections.h"
#include "tests/media_database/loaded_image.h"
#include "tests/support/media_database/database_file.h"
#include "tests/support/media_database/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;

using MediaDbAccess = MediaDbImageTest;

// The field number decides which output pointer is filled: 3 fills the byte, 4 and 30 fill the
// word, and 26 fills the 32-bit value. Each call passes only the pointer that matches its field.
TEST_F(MediaDbAccess, RecordFieldsReadAndWriteInPlace) {
    load(typical_database());
    // records[2] is the third record, so it is read below as record number 3.
    const MediaRecord& third = database_.records[2];
    std::uint8_t byte = 0;
    std::uint16_t word = 0;
    std::uint32_t value = 0;
    ASSERT_EQ(clip3RecordCount(image()), 5);
    EXPECT_EQ(clip3GetRecordField(image(), 3, 3, &byte, nullptr, nullptr), 1);
    EXPECT_EQ(byte, third.code1);
    EXPECT_EQ(clip3GetRecordField(image(), 3, 4, nullptr, &word, nullptr), 1);
    EXPECT_EQ(word, third.code2);
    EXPECT_EQ(clip3GetRecordField(image(), 3, 26, nullptr, nullptr, &value), 1);
    EXPECT_EQ(value, third.group);
    EXPECT_EQ(clip3GetRecordField(image(), 3, 30, nullptr, &word, nullptr), 1);
    EXPECT_EQ(word, third.value30);

    // Wrong field, wrong output kind, records outside the count.
    EXPECT_EQ(clip3GetRecordField(image(), 3, 5, &byte, &word, &value), 0);
    // Field 26 exists, but it needs the 32-bit output, so giving only byte and word pointers
    // fails.
    EXPECT_EQ(clip3GetRecordField(image(), 3, 26, &byte, &word, nullptr), 0);
    // With a count of 5, record numbers 0 and 6 both fall outside 1..5.
    EXPECT_EQ(clip3GetRecordField(image(), 0, 0, nullptr, &word, nullptr), 0);
    EXPECT_EQ(clip3GetRecordField(image(), 6, 0, nullptr, &word, nullptr), 0);

    // Field 46 copies 64 bytes into the first pointer and reads the word pointer as an input. With
    // 0 in it the call succeeds; with 20 it returns 0.
    std::uint8_t name[64];
    std::uint16_t index = 0;
    ASSERT_EQ(clip3GetRecordField(image(), 3, 46, name, &index, nullptr), 1);
    // The string is built from all 64 bytes, so the match covers padding as well as the text.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 64), long_name());
    index = 20;
    EXPECT_EQ(clip3GetRecordField(image(), 3, 46, name, &index, nullptr), 0);

    // Field 42 takes its value from the last argument and field 2 from the fourth. Field 46 cannot
    // be set and returns 0.
    EXPECT_EQ(clip3SetRecordField(image(), 3, 42, 0, 0, 0xABCD1234), 1);
    EXPECT_EQ(clip3SetRecordField(image(), 3, 2, 4, 0, 0), 1);
    EXPECT_EQ(clip3SetRecordField(image(), 3, 46, 0, 0, 0), 0);
    // Reading the fields back shows that both writes landed in the image bytes.
    EXPECT_EQ(clip3GetRecordField(image(), 3, 42, nullptr, nullptr, &value), 1);
    EXPECT_EQ(value, 0xABCD1234);
    EXPECT_EQ(clip3GetRecordField(image(), 3, 2, &byte, nullptr, nullptr), 1);
    EXPECT_EQ(byte, 4);
}

// Medium lookup returns the first visible record with the given id. Writing 1 to field 2 hides
// record 3, so the answer moves to record 4, which carries id 103 too.
TEST_F(MediaDbAccess, VisibleRecordsAndTheMediumsRecord) {
    load(typical_database());
    EXPECT_EQ(clip3FindMediumRecord(image(), 103), 3);
    // This call maps a position among the visible records to a record number. After record 3 is
    // hidden, the visible records are 1, 2, 4 and 5, so position 3 gives 4, position 4 gives 5,
    // and positions 5 and 0 give 0.
    EXPECT_EQ(clip3VisibleRecordIndex(image(), 3), 3);
    clip3SetRecordField(image(), 3, 2, 1, 0, 0);
    EXPECT_EQ(clip3FindMediumRecord(image(), 103), 4) << "a hidden record passes the id on";
    EXPECT_EQ(clip3VisibleRecordIndex(image(), 3), 4);
    EXPECT_EQ(clip3VisibleRecordIndex(image(), 4), 5);
    EXPECT_EQ(clip3VisibleRecordIndex(image(), 5), 0);
    EXPECT_EQ(clip3VisibleRecordIndex(image(), 0), 0);
    // An unknown id and a null image both give 0, which is never a record number.
    EXPECT_EQ(clip3FindMediumRecord(image(), 999), 0);
    EXPECT_EQ(clip3FindMediumRecord(nullptr, 101), 0);
}

// A record with several entries reads from the one whose field 0 equals the record's selection in
// field 42. Record 1 starts at selection 2; setting it to 4 picks the entry keyed 4, and 8 matches
// no entry.
TEST_F(MediaDbAccess, PriorityEntryInForceFollowsTheSelection) {
    load(typical_database());
    std::uint32_t key = 0;
    ASSERT_EQ(clip3ReadPriorityField(image(), 1, 0, &key), 1);
    EXPECT_EQ(key, 2u);
    clip3SetRecordField(image(), 1, 42, 0, 0, 4);
    ASSERT_EQ(clip3ReadPriorityField(image(), 1, 0, &key), 1);
    EXPECT_EQ(key, 4u);
    clip3SetRecordField(image(), 1, 42, 0, 0, 8);
    EXPECT_EQ(clip3ReadPriorityField(image(), 1, 0, &key), 0) << "no entry has key 8";

    // One entry is in force whatever its key and the selection.
    ASSERT_EQ(clip3ReadPriorityField(image(), 5, 0, &key), 1);
    EXPECT_EQ(key, 4u);

    std::uint32_t value = 0;
    // records[4] is record 5, the record whose single entry is in force.
    const PriorityEntry& entry = database_.records[4].entries[0];
    // Each pair is a priority field number and the builder value it must return. Numbers between
    // them, such as 6 and 20, are not fields and fail below.
    const std::pair<std::size_t, std::uint32_t> fields[] = {
        {4, entry.flags},
        {8, entry.mode_mask},
        {10, entry.default_mode},
        {12, entry.default2},
        {14, entry.default3},
        {16, entry.value16},
        {18, entry.table7_entries[0]},
        {28, entry.value28},
        {30, entry.table7_entries[1]},
        {40, entry.value40},
        {42, entry.table7_entries[2]},
    };
    for (const auto& [field, expected] : fields) {
        // Streaming the field number into the message names the failing field when a check fails.
        ASSERT_EQ(clip3ReadPriorityField(image(), 5, field, &value), 1) << field;
        EXPECT_EQ(value, expected) << field;
    }
    EXPECT_EQ(clip3ReadPriorityField(image(), 5, 20, &value), 0);
    EXPECT_EQ(clip3ReadPriorityField(image(), 5, 6, &value), 0);
}

// A mode read succeeds only when its bit is in the entry's mode mask, and a level read only when
// its bit is in that mode's level mask. Argument 1 pairs with modes[0], 2 with modes[1], and level
// 4 with levels[2]. Values with two bits set, such as 3, return 0.
TEST_F(MediaDbAccess, ModesAndLevelsAreGatedByTheirMasks) {
    load(typical_database());
    const PriorityEntry& entry = database_.records[0].entries[0];
    EXPECT_EQ(clip3ReadLevelMask(image(), 1, 1), entry.modes[0].level_mask);
    EXPECT_EQ(clip3ReadLevelMask(image(), 1, 4), 0) << "mode 4 not in the mode mask";
    EXPECT_EQ(clip3ReadLevelMask(image(), 1, 3), 0);

    const LevelFields& level = database_.records[0].entries[0].modes[1].levels[2];
    EXPECT_EQ(clip3ReadLevelState(image(), 1, 2, 4), level.print_state);
    EXPECT_EQ(clip3ReadLevelState(image(), 1, 2, 8), 0) << "level 8 not in the level mask";
    EXPECT_EQ(clip3ReadLevelState(image(), 1, 2, 3), 0);

    std::uint32_t value = 0;
    // Level parameters 2, 22, 24 and 48 map to builder values, while 3, 26 and 52 are not fields
    // and return 0.
    ASSERT_EQ(clip3ReadLevelParam(image(), 1, 2, 4, 2, &value), 1);
    EXPECT_EQ(value, level.print_params[0]);
    ASSERT_EQ(clip3ReadLevelParam(image(), 1, 2, 4, 22, &value), 1);
    EXPECT_EQ(value, level.table10_entry);
    ASSERT_EQ(clip3ReadLevelParam(image(), 1, 2, 4, 24, &value), 1);
    EXPECT_EQ(value, level.preproc_hint);
    ASSERT_EQ(clip3ReadLevelParam(image(), 1, 2, 4, 48, &value), 1);
    EXPECT_EQ(value, level.values38_to_54[4]);
    EXPECT_EQ(clip3ReadLevelParam(image(), 1, 2, 4, 3, &value), 0);
    EXPECT_EQ(clip3ReadLevelParam(image(), 1, 2, 4, 26, &value), 0);
    EXPECT_EQ(clip3ReadLevelParam(image(), 1, 2, 4, 52, &value), 0);

    std::uint16_t index = 0;
    // Table indices come out as 16-bit words through a separate call, which also refuses field 26.
    ASSERT_EQ(clip3ReadLevelTableIndex(image(), 1, 2, 4, 12, &index), 1);
    EXPECT_EQ(index, level.csc1_entry);
    ASSERT_EQ(clip3ReadLevelTableIndex(image(), 1, 2, 4, 18, &index), 1);
    EXPECT_EQ(index, level.table_param2);
    EXPECT_EQ(clip3ReadLevelTableIndex(image(), 1, 2, 4, 26, &index), 0);
}

// Record 6 has no entries and a size of 46. Record 7 claims three entries and selects 9. Record 8
// is record 5 cut to a smaller size. Reads that need bytes these records lack must fail with 0.
TEST_F(MediaDbAccess, ShortRecordsFailTheirReadsWithoutLeavingTheRecord) {
    Database database = typical_database();
    MediaRecord none = database.records[0];
    none.id = 110;
    none.entries.clear();
    none.size = 46;
    MediaRecord claims_three = database.records[0];
    claims_three.id = 111;
    claims_three.priority_count = 3;
    claims_three.selected_priority = 9;
    MediaRecord cut = database.records[4];
    cut.id = 112;
    cut.size = 1346 + 60;
    // The records are appended after the five from typical_database, so they become records 6, 7
    // and 8.
    database.records.insert(database.records.end(), {none, claims_three, cut});
    load(database);

    std::uint32_t value = 0;
    std::uint8_t name[64];
    std::uint16_t index = 0;
    EXPECT_EQ(clip3ReadPriorityField(image(), 6, 0, &value), 0);
    EXPECT_EQ(clip3ReadLevelMask(image(), 6, 1), 0);
    // Field 46 succeeds on the full-size record 3 above but fails on this 46-byte record.
    EXPECT_EQ(clip3GetRecordField(image(), 6, 46, name, &index, nullptr), 0);
    EXPECT_EQ(clip3ReadPriorityField(image(), 7, 0, &value), 0);
    // On the cut record, priority field 8 is still read while the level mask read fails.
    EXPECT_EQ(clip3ReadPriorityField(image(), 8, 8, &value), 1);
    EXPECT_EQ(clip3ReadLevelMask(image(), 8, 1), 0);
}

// The main table has 28 slots. Each section's file offset must equal where the builder placed it,
// and its image offset must point at a byte-identical copy.
TEST_F(MediaDbAccess, SectionOffsetsMatchTheFile) {
    load(extra_block_database());
    const std::uint8_t* table = clip3MainSectionTable(image());
    for (int slot = 1; slot <= 28; ++slot) {
        EXPECT_EQ(clip3SectionFileOffset(table, slot, 32, 1), built_.section_offset[slot])
            << "slot " << slot;
    }
    // Section 1 sits at 256 in the image, just after the 32-byte header and the 224-byte table.
    // Section 3 gives 0 here.
    EXPECT_EQ(clip3SectionImageOffset(table, 1, 32), 256u);
    EXPECT_EQ(clip3SectionImageOffset(table, 3, 32), 0u);
    const std::size_t language = clip3SectionImageOffset(table, 19, 32);
    EXPECT_EQ(std::memcmp(image() + language, built_.bytes.data() + built_.section_offset[19], 44),
              0);
    // Slot 99 lies past the table and gives the offset just after section 19's 44 bytes.
    EXPECT_EQ(clip3SectionImageOffset(table, 99, 32), language + 44);
    const std::size_t level15 = clip3SectionImageOffset(table, 15, 32);
    EXPECT_EQ(std::memcmp(image() + level15, built_.bytes.data() + built_.section_offset[15],
                          built_.section_size[15]),
              0);
}

// Each extra block starts with 230 bytes copied from the file, and its section table begins 6
// bytes in. Block section offsets are computed from that table, with the table's own image offset
// as the base, just as the main table uses 32.
TEST_F(MediaDbAccess, ExtraBlocksAreFoundByMediaId) {
    load(extra_block_database());
    EXPECT_EQ(clip3CountExtraBlocks(image()), 2);
    std::size_t block = 0;
    std::uint64_t file_offset = 0;
    for (std::size_t b = 0; b < 2; ++b) {
        const std::uint16_t id = database_.blocks[b].media_id;
        ASSERT_EQ(clip3FindExtraBlock(image(), id, &block), 1);
        EXPECT_EQ(std::memcmp(image() + block, built_.bytes.data() + built_.block_offsets[b], 230),
                  0);
        ASSERT_EQ(clip3ExtraBlockFileOffset(image(), id, &file_offset), 1);
        EXPECT_EQ(file_offset, built_.block_offsets[b]);
        const std::uint8_t* block_table = image() + block + 6;
        const std::size_t section1 = clip3SectionImageOffset(block_table, 1, block + 6);
        // Byte 1 of the block's section 1 holds the media id the block was found by.
        EXPECT_EQ(image()[section1 + 1], id);
        std::size_t table_offset = 0;
        ASSERT_EQ(clip3MediumSectionTable(image(), id, 8, &table_offset), 1);
        EXPECT_EQ(table_offset, block + 6);
        // In the file, section 3 follows the 230-byte block head and section 1, because block
        // sections are stored in slot order.
        ASSERT_EQ(clip3MediumSectionFileOffset(image(), id, table_offset, 3, &file_offset), 1);
        EXPECT_EQ(file_offset,
                  built_.block_offsets[b] + 230 + database_.blocks[b].sections.section1.size());
    }
    // 103 belongs to a record with no extra block, so both lookups fail.
    EXPECT_EQ(clip3FindExtraBlock(image(), 103, &block), 0);
    EXPECT_EQ(clip3ExtraBlockFileOffset(image(), 103, &file_offset), 0);
    // The loader appends the path it read from to the image.
    EXPECT_STREQ(clip3ImagePath(image()), file_->path().c_str());
}

// A record flagged 8 that directly follows an unflagged record with the same id opens no block.
// The image then holds no blocks, and every lookup for 103 fails.
TEST_F(MediaDbAccess, FlaggedRecordAfterTheSameIdStartsNoBlock) {
    Database database = typical_database();
    database.records[3].flags |= 8; // second 103, right after an unflagged 103
    load(database);
    EXPECT_EQ(clip3CountExtraBlocks(image()), 0);
    std::size_t block = 0;
    std::size_t table_offset = 0;
    EXPECT_EQ(clip3FindExtraBlock(image(), 103, &block), 0);
    EXPECT_EQ(clip3MediumSectionTable(image(), 103, 8, &table_offset), 0);
    EXPECT_STREQ(clip3ImagePath(image()), file_->path().c_str());
}

// The image is copied one byte past the vector's start. Every accessor must give the same answers
// there as on the original buffer.
TEST_F(MediaDbAccess, ImageAtAnOddAddressAnswersTheSame) {
    load(extra_block_database());
    std::vector<std::uint8_t> moved(loaded_.bytes.size() + 1);
    std::memcpy(moved.data() + 1, loaded_.bytes.data(), loaded_.bytes.size());
    MediaDatabaseImage* odd = moved.data() + 1;
    std::uint32_t value = 0;
    std::uint32_t moved_value = 0;
    for (int record = 1; record <= 5; ++record) {
        EXPECT_EQ(clip3ReadLevelState(odd, record, 1, 2),
                  clip3ReadLevelState(image(), record, 1, 2));
        // Both copies are compared with each other rather than with builder values, so records
        // whose read fails are covered as well.
        EXPECT_EQ(clip3ReadLevelParam(odd, record, 2, 1, 28, &moved_value),
                  clip3ReadLevelParam(image(), record, 2, 1, 28, &value));
        EXPECT_EQ(moved_value, value);
    }
    std::uint64_t offset = 0;
    std::uint64_t moved_offset = 0;
    // The file offset of block 104 must not depend on where the image sits in memory.
    EXPECT_EQ(clip3ExtraBlockFileOffset(odd, 104, &moved_offset), 1);
    EXPECT_EQ(clip3ExtraBlockFileOffset(image(), 104, &offset), 1);
    EXPECT_EQ(moved_offset, offset);
    EXPECT_STREQ(clip3ImagePath(odd), file_->path().c_str());
}

} // namespace
