/*
 * Checks the loader against the file format: a hand-written byte oracle for the builder, a walk
 * comparing each image with its file, the sample databases, record decoding, the size query and
 * fill, and header-only info reads. The image holds the 32-byte header and 224-byte table copied
 * from the file, then section 1. Section 2 follows, rewritten as packed records, then sections 17,
 * 18, 13, 15, 16 and 19. Next come each extra block's 230-byte head and its sections in that same
 * order, and last the file path with its zero byte.
 */
#include "media_database/clip3_loader.h"
#include "media_database/clip3_record_body.h"
#include "tests/media_database/loaded_image.h"
#include "tests/support/media_database/database_file.h"
#include "tests/support/media_database/fixtures.h"
#include "tools/sample_data/sample_databases.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;
using namespace sample_data;
using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian 32-bit value. The top byte is cast before the shift so that bit 31 is not
// shifted as an int.
std::uint32_t u32_at(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Copies count bytes starting at at. The caller keeps at + count within bytes.
Bytes slice(const Bytes& bytes, std::size_t at, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
}

// The 374 bytes are 32 header bytes, the 224-byte table, and 4 + 12 + 25 + 25 + 4 + 4 + 44 = 118
// bytes of sections.
TEST(MediaDbLoad, MinimalFileFollowsTheFormatByteForByte) {
    // Written out by hand from the format, as an oracle for the builder.
    const Bytes header = {'c', 'l', 'i', 'p', 0,   'T', 'K', '2', '2', '3', '.',
                          '0', '2', '.', '1', '2', '0', '2', '4', '0', '1', '1',
                          '5', 'E', 'U', 'R', '0', '7', 0,   0,   0,   0};
    // The table has 28 slots of 8 bytes. Only the low byte of each count and size is set, because
    // every value here fits in one byte.
    Bytes table(224, 0);
    const auto slot = [&table](int k, std::uint8_t count, std::uint8_t size) {
        table[8 * (k - 1)] = count;
        table[8 * (k - 1) + 4] = size;
    };
    slot(1, 1, 4);
    slot(13, 1, 12);
    slot(15, 1, 25);
    slot(16, 1, 25);
    slot(17, 1, 4);
    slot(18, 1, 4);
    slot(19, 20, 44);

    const BuiltDatabase built = build_database(minimal_database());
    ASSERT_EQ(built.bytes.size(), 374u);
    EXPECT_EQ(slice(built.bytes, 0, 32), header);
    EXPECT_EQ(slice(built.bytes, 32, 224), table);

    const DatabaseFile file(built);
    LoadedImage loaded = load_image(file.path());
    ASSERT_TRUE(loaded.ok()) << clip3LoadErrorName(loaded.query_error) << " / "
                             << clip3LoadErrorName(loaded.fill_error);
    // The queried size is the 374-byte file plus the path and its zero byte.
    EXPECT_EQ(loaded.queried_size, 374 + file.path().size() + 1);
    // With no records and no blocks the image is the file followed by the path.
    EXPECT_EQ(slice(loaded.bytes, 0, 256), slice(built.bytes, 0, 256));
    // Section 1's 4 bytes follow the table unchanged.
    EXPECT_EQ(slice(loaded.bytes, 256, 4), slice(built.bytes, 256, 4));
    EXPECT_STREQ(reinterpret_cast<const char*>(loaded.bytes.data() + 374), file.path().c_str());
}

// Checks an image against the file it came from, walking both by the format.
void expect_image_matches_file(const Bytes& image, const BuiltDatabase& built,
                               const Database& database, const std::string& path) {
    // The header is copied to the image byte for byte.
    EXPECT_EQ(slice(image, 0, 32), slice(built.bytes, 0, 32)) << "header";
    for (int slot = 1; slot <= 28; ++slot) {
        const std::size_t at = 32 + 8 * (slot - 1);
        EXPECT_EQ(slice(image, at, 4), slice(built.bytes, at, 4)) << "count of slot " << slot;
        // Slot 2's size is skipped here because the image stores the packed record size there,
        // which is checked after the records.
        if (slot != 2) {
            EXPECT_EQ(u32_at(image, at + 4), u32_at(built.bytes, at + 4))
                << "size of slot " << slot;
        }
    }
    std::size_t at = 256;
    const auto expect_section = [&](int slot) {
        const std::uint32_t size = built.section_size[slot];
        EXPECT_EQ(slice(image, at, size), slice(built.bytes, built.section_offset[slot], size))
            << "section " << slot;
        at += size;
    };
    expect_section(1);
    const std::size_t packed_start = at;
    if (built.section_size[2] != 0) {
        // Packed section 2 opens with its size and the carried record count, 8 bytes in all.
        EXPECT_EQ(u32_at(image, at), built.section_size[2]);
        EXPECT_EQ(u32_at(image, at + 4), database.records_carried);
        at += 8;
        for (std::size_t r = 0; r < database.records.size(); ++r) {
            const Bytes record = record_bytes(database.records[r]);
            // Each packed record has an 8-byte head: the packed length, then the record's size in
            // the file. The first 46 bytes are copied as they are, and the packed bytes end in a
            // zero.
            const std::uint32_t packed = u32_at(image, at);
            EXPECT_EQ(u32_at(image, at + 4), record.size());
            EXPECT_EQ(slice(image, at + 8, 46), slice(record, 0, 46)) << "record " << r + 1;
            EXPECT_EQ(image[at + 8 + packed - 1], 0) << "zero byte after the code";
            at += 8 + packed;
        }
    }
    // The size field of slot 2, at 32 + 8 + 4 = 44, must equal every packed byte written, heads
    // included.
    EXPECT_EQ(u32_at(image, 32 + 12), at - packed_start) << "slot 2 holds the packed size";
    // After the records, sections follow this fixed order rather than slot order.
    for (const int slot : {17, 18, 13, 15, 16, 19}) {
        expect_section(slot);
    }
    for (std::size_t b = 0; b < database.blocks.size(); ++b) {
        const std::uint64_t file_block = built.block_offsets[b];
        EXPECT_EQ(slice(image, at, 230), slice(built.bytes, file_block, 230)) << "block " << b;
        const std::size_t block_table = file_block + 6;
        std::array<std::uint64_t, 20> offsets{};
        // In the file, block sections follow the 224-byte table in slot order 1..19. Their offsets
        // are recomputed so each one can be compared with where the image places it.
        std::uint64_t placed = block_table + 224;
        for (int slot = 1; slot <= 19; ++slot) {
            offsets[slot] = placed;
            placed += u32_at(built.bytes, block_table + 8 * (slot - 1) + 4);
        }
        at += 230;
        for (const int slot : {1, 17, 18, 13, 15, 16, 19}) {
            const std::uint32_t size = u32_at(built.bytes, block_table + 8 * (slot - 1) + 4);
            EXPECT_EQ(slice(image, at, size), slice(built.bytes, offsets[slot], size))
                << "block " << b << " section " << slot;
            at += size;
        }
    }
    // The path and its zero byte end the image, with nothing after them.
    ASSERT_EQ(image.size(), at + path.size() + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + at)), path);
}

TEST(MediaDbLoad, ImageHoldsHeaderSectionsPackedRecordsBlocksAndPath) {
    for (const Database& database :
         {minimal_database(), typical_database(), extra_block_database()}) {
        const BuiltDatabase built = build_database(database);
        const DatabaseFile file(built);
        LoadedImage loaded = load_image(file.path());
        ASSERT_TRUE(loaded.ok()) << clip3LoadErrorName(loaded.query_error) << " / "
                                 << clip3LoadErrorName(loaded.fill_error);
        // clip3LoadDatabase with a null buffer acts as the size query, so it must return the same
        // size as clip3LoadDatabaseEx.
        EXPECT_EQ(clip3LoadDatabase(file.path().c_str(), nullptr), loaded.queried_size);
        expect_image_matches_file(loaded.bytes, built, database, file.path());
    }
}

// Each sample model must load, must carry at least one extra block, and must pass the same walk.
TEST(MediaDbLoad, SampleDatabasesOfEveryModelLoad) {
    for (const int model : {2100, 2200, 2300}) {
        const Database database = sample_database(model);
        const BuiltDatabase built = build_database(database);
        const DatabaseFile file(built);
        LoadedImage loaded = load_image(file.path());
        ASSERT_TRUE(loaded.ok()) << model << ": " << clip3LoadErrorName(loaded.query_error);
        EXPECT_FALSE(database.blocks.empty());
        expect_image_matches_file(loaded.bytes, built, database, file.path());
    }
}

TEST(MediaDbLoad, RecordsDecodeToTheirFileBytes) {
    Database database = typical_database();
    MediaRecord escapes = database.records[0];
    // The added record's bytes after the first 46 alternate between 0xFF and 0x01.
    // Clip3RecordBody::decode must still return every record's exact file bytes.
    escapes.raw = record_bytes(escapes);
    for (std::size_t i = 46; i < escapes.raw.size(); ++i) {
        escapes.raw[i] = i % 2 == 0 ? 0xFF : 0x01;
    }
    database.records.push_back(escapes);
    const DatabaseFile file(build_database(database));
    LoadedImage loaded = load_image(file.path());
    ASSERT_TRUE(loaded.ok());
    for (std::size_t r = 0; r < database.records.size(); ++r) {
        Clip3RecordBody body;
        ASSERT_TRUE(body.decode(loaded.image(), static_cast<int>(r + 1)));
        const Bytes expected = record_bytes(database.records[r]);
        EXPECT_EQ(Bytes(body.data(), body.data() + body.size()), expected) << "record " << r + 1;
    }
}

TEST(MediaDbLoad, RecordCountOfZeroOrBelowMeansNoRecords) {
    // A record count of 0 or -1 still loads, but decoding record 1 then fails.
    for (const std::int16_t count : {std::int16_t{0}, std::int16_t{-1}}) {
        Database database = typical_database();
        database.record_count = count;
        const DatabaseFile file(build_database(database));
        LoadedImage loaded = load_image(file.path());
        EXPECT_TRUE(loaded.ok()) << "count " << count;
        Clip3RecordBody body;
        EXPECT_FALSE(body.decode(loaded.image(), 1));
    }
}

// A capacity one byte short fails with buffer_too_small and leaves the 0xAB fill untouched. The
// exact capacity succeeds, ends on the path's zero byte and leaves the next byte unchanged.
TEST(MediaDbLoad, FillRespectsTheGivenCapacity) {
    const DatabaseFile file(build_database(typical_database()));
    const std::uint32_t size = clip3LoadDatabase(file.path().c_str(), nullptr);
    ASSERT_NE(size, 0u);
    Bytes buffer(size + 16, 0xAB);
    Clip3LoadError error = Clip3LoadError::none;
    EXPECT_EQ(clip3LoadDatabaseEx(file.path().c_str(), buffer.data(), size - 1, &error), 0u);
    EXPECT_EQ(error, Clip3LoadError::buffer_too_small);
    EXPECT_EQ(buffer[size - 1], 0xAB) << "nothing written past the capacity";
    EXPECT_EQ(clip3LoadDatabaseEx(file.path().c_str(), buffer.data(), size, &error), size);
    EXPECT_EQ(error, Clip3LoadError::none);
    EXPECT_EQ(buffer[size - 1], 0) << "the path's zero byte is written";
    EXPECT_EQ(buffer[size], 0xAB);
}

// clip3ReadDbInfo reads the header texts even for a format version the loader rejects: with 3.1,
// the full load returns 0.
TEST(MediaDbLoad, ReadDbInfoTakesTheHeaderTextsOnly) {
    Database database = minimal_database();
    database.format_version = "3.1";
    const DatabaseFile file(build_database(database));
    MediaDatabaseInfo info{};
    ASSERT_EQ(clip3ReadDbInfo(file.path().c_str(), &info), 1);
    EXPECT_EQ(std::memcmp(info.magic, "clip\0TK22", 9), 0);
    EXPECT_STREQ(info.format_version, "3.1");
    EXPECT_STREQ(info.database_version, "2.1");
    EXPECT_STREQ(info.text15, "20240115");
    EXPECT_STREQ(info.text23, "EU");
    EXPECT_STREQ(info.text25, "R07");
    EXPECT_EQ(clip3LoadDatabase(file.path().c_str(), nullptr), 0u);

    // A null path, a null output, a missing file and a wrong magic byte each return 0.
    EXPECT_EQ(clip3ReadDbInfo(nullptr, &info), 0);
    EXPECT_EQ(clip3ReadDbInfo(file.path().c_str(), nullptr), 0);
    EXPECT_EQ(clip3ReadDbInfo("/nonexistent/LXDB2200.CIP", &info), 0);
    BuiltDatabase wrong = build_database(minimal_database());
    wrong.patch_u8(0, 'C');
    const DatabaseFile wrong_file(wrong);
    EXPECT_EQ(clip3ReadDbInfo(wrong_file.path().c_str(), &info), 0);
}

} // namespace
