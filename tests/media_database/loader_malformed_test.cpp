/*
 * Builds extra_block_database, damages it in one place per case, writes it out, and checks that
 * both the size query and the fill report the expected Clip3LoadError. Each Case pairs a name, a
 * damage function applied to the built bytes before they are written, and the error expected. The
 * parameterised suite indexes the static case list. A separate test covers a null path, a missing
 * file and a directory.
 */
#include "media_database/clip3_loader.h"
#include "tests/support/media_database/database_file.h"
#include "tests/support/media_database/fixtures.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;
using E = Clip3LoadError;

// Slot k's fields in the section table of extra block b.
std::uint64_t block_slot_count_at(const BuiltDatabase& built, std::size_t block, int slot) {
    // A block's slot table starts 6 bytes into the block, with 8 bytes per slot and the count
    // first. For example, block 0 slot 3 is at block_offsets[0] + 22.
    return built.block_offsets[block] + 6 + 8 * (slot - 1);
}

std::uint64_t block_slot_size_at(const BuiltDatabase& built, std::size_t block, int slot) {
    // The slot's size field lies 4 bytes after its count.
    return block_slot_count_at(built, block, slot) + 4;
}

struct Case {
    const char* name;
    std::function<void(BuiltDatabase&)> damage;
    Clip3LoadError expected;
};

// A count of 1 with a size of 0 marks a section as present but empty. Sections 1, 13 and 15 to 19
// are rejected in that state.
void require_section_empty(BuiltDatabase& built, int slot) {
    built.set_slot(slot, 1, 0);
}

// The list is built once and kept static, so the Range, the name generator and each test all index
// the same cases. Section 19 fails at both 43 and 45 bytes. A record size of 0 or 45 reports
// bad_record_size, while 0xFFFFFFF0 reports record_outside_section.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"31-byte file", [](BuiltDatabase& b) { b.truncate(31); }, E::short_header},
        {"magic byte 0", [](BuiltDatabase& b) { b.patch_u8(0, 'C'); }, E::bad_magic},
        {"magic byte 1", [](BuiltDatabase& b) { b.patch_u8(1, 'L'); }, E::bad_magic},
        {"magic byte 2", [](BuiltDatabase& b) { b.patch_u8(2, 'I'); }, E::bad_magic},
        {"magic byte 3", [](BuiltDatabase& b) { b.patch_u8(3, 'P'); }, E::bad_magic},
        {"magic zero byte", [](BuiltDatabase& b) { b.patch_u8(4, ' '); }, E::bad_magic},
        {"format 3.1", [](BuiltDatabase& b) { b.patch_u8(11, '1'); }, E::bad_format_version},
        {"file ends in the section table", [](BuiltDatabase& b) { b.truncate(200); },
         E::short_section_table},
        {"section 1 empty", [](BuiltDatabase& b) { require_section_empty(b, 1); },
         E::required_section_empty},
        {"section 13 empty", [](BuiltDatabase& b) { require_section_empty(b, 13); },
         E::required_section_empty},
        {"section 15 empty", [](BuiltDatabase& b) { require_section_empty(b, 15); },
         E::required_section_empty},
        {"section 16 empty", [](BuiltDatabase& b) { require_section_empty(b, 16); },
         E::required_section_empty},
        {"section 17 empty", [](BuiltDatabase& b) { require_section_empty(b, 17); },
         E::required_section_empty},
        {"section 18 empty", [](BuiltDatabase& b) { require_section_empty(b, 18); },
         E::required_section_empty},
        {"section 19 empty", [](BuiltDatabase& b) { require_section_empty(b, 19); },
         E::required_section_empty},
        {"section 19 of 43 bytes", [](BuiltDatabase& b) { b.set_slot(19, 20, 43); },
         E::language_list_size},
        {"section 19 of 45 bytes", [](BuiltDatabase& b) { b.set_slot(19, 20, 45); },
         E::language_list_size},
        {"section 20 not empty", [](BuiltDatabase& b) { b.set_slot(20, 1, 4); },
         E::reserved_section_not_empty},
        {"section 3 beyond the end", [](BuiltDatabase& b) { b.set_slot(3, 1, 0x7FFFFFFF); },
         E::sections_outside_file},
        {"sizes that wrap 32 bits",
         [](BuiltDatabase& b) {
             // 0xFFFFFFFF + 0xFFFFFFFF + 0x400 wraps to 0x3FE in 32 bits. The loader must still
             // see these sections as lying outside the file.
             b.set_slot(3, 1, 0xFFFFFFFF);
             b.set_slot(4, 1, 0xFFFFFFFF);
             b.set_slot(5, 1, 0x00000400);
         },
         E::sections_outside_file},
        {"file ends inside section 19",
         [](BuiltDatabase& b) { b.truncate(b.section_offset[19] + 10); }, E::sections_outside_file},
        {"slot 2 empty with count 2", [](BuiltDatabase& b) { b.set_slot(2, 2, 0); },
         E::record_section_too_small},
        {"slot 2 of 3 bytes", [](BuiltDatabase& b) { b.set_slot(2, 0, 3); },
         E::record_section_too_small},
        {"more records counted than stored",
         [](BuiltDatabase& b) { b.set_slot(2, 9, b.section_size[2]); }, E::record_outside_section},
        {"record size 0", [](BuiltDatabase& b) { b.patch_u32(b.record_offsets[1] - 4, 0); },
         E::bad_record_size},
        {"record size 45", [](BuiltDatabase& b) { b.patch_u32(b.record_offsets[1] - 4, 45); },
         E::bad_record_size},
        {"record size 0xFFFFFFF0",
         [](BuiltDatabase& b) { b.patch_u32(b.record_offsets[1] - 4, 0xFFFFFFF0); },
         E::record_outside_section},
        {"last record crosses the section's end",
         [](BuiltDatabase& b) { b.set_slot(2, 5, b.section_size[2] - 10); },
         E::record_outside_section},
        {"file ends before the second block",
         [](BuiltDatabase& b) { b.truncate(b.block_offsets[1]); }, E::extra_block_truncated},
        {"file ends inside a block's table",
         [](BuiltDatabase& b) { b.truncate(b.block_offsets[1] + 100); }, E::extra_block_truncated},
        {"block size below its table",
         [](BuiltDatabase& b) { b.patch_u32(b.block_offsets[0] + 2, 223); }, E::extra_block_size},
        {"block size beyond the end",
         [](BuiltDatabase& b) { b.patch_u32(b.block_offsets[1] + 2, 0x10000); },
         E::extra_block_size},
        {"block holds records",
         [](BuiltDatabase& b) { b.patch_u32(block_slot_size_at(b, 0, 2), 4); },
         E::extra_block_has_records},
        {"block sections beyond the block",
         [](BuiltDatabase& b) { b.patch_u32(block_slot_size_at(b, 0, 3), 0x1000); },
         E::extra_block_sections_outside},
        {"block section 17 empty",
         [](BuiltDatabase& b) { b.patch_u32(block_slot_size_at(b, 1, 17), 0); },
         E::required_section_empty},
        {"block section 19 of 43 bytes",
         [](BuiltDatabase& b) { b.patch_u32(block_slot_size_at(b, 0, 19), 43); },
         E::language_list_size},
    };
    return all;
}

// The parameter is an index into cases().
class MediaDbLoadMalformed : public testing::TestWithParam<std::size_t> {};

// The size query, with a null buffer, and the fill must fail with the same error.
TEST_P(MediaDbLoadMalformed, FailsWithItsReasonInBothCalls) {
    const Case& c = cases()[GetParam()];
    BuiltDatabase built = build_database(extra_block_database());
    c.damage(built);
    const DatabaseFile file(built);
    Clip3LoadError error = E::none;
    EXPECT_EQ(clip3LoadDatabaseEx(file.path().c_str(), nullptr, 0, &error), 0u);
    EXPECT_EQ(error, c.expected) << clip3LoadErrorName(error);
    // The fill fails the same way, whatever room it is given.
    std::vector<std::uint8_t> buffer(3 * built.bytes.size() + 4096, 0);
    error = E::none;
    EXPECT_EQ(clip3LoadDatabaseEx(file.path().c_str(), buffer.data(), buffer.size(), &error), 0u);
    EXPECT_EQ(error, c.expected) << clip3LoadErrorName(error);
    // clip3LoadDatabase takes no capacity, yet it returns 0 for the damaged file as well.
    EXPECT_EQ(clip3LoadDatabase(file.path().c_str(), buffer.data()), 0u);
}

// The generator turns each case name into a test name by replacing every character that is not a
// letter or digit with '_'. gtest parameter names may only use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MediaDbLoadMalformed,
                         testing::Range<std::size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name = cases()[info.param].name;
                             for (char& c : name) {
                                 // The cast to unsigned char keeps std::isalnum defined for
                                 // negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// A null path reports null_path. A path that does not exist and a directory both report
// open_failed.
TEST(MediaDbLoadMalformed, MissingFileOrPath) {
    Clip3LoadError error = E::none;
    EXPECT_EQ(clip3LoadDatabaseEx(nullptr, nullptr, 0, &error), 0u);
    EXPECT_EQ(error, E::null_path);
    EXPECT_EQ(clip3LoadDatabaseEx("/nonexistent/LXDB2100.CIP", nullptr, 0, &error), 0u);
    EXPECT_EQ(error, E::open_failed);
    const test_support::TempFolder folder;
    EXPECT_EQ(clip3LoadDatabaseEx(folder.path().c_str(), nullptr, 0, &error), 0u);
    EXPECT_EQ(error, E::open_failed);
}

} // namespace
