/*
 * Tests that fill_job_attributes turns the printer settings into the attribute fields of a job,
 * and that write_computer_name_into_identity_block puts the computer name into the shared
 * g_identity_block. Each test builds its attribute set through filled_set, which opens the set
 * with JXMBLib_Open and then fills it from the settings and the language tables. The last test
 * passes a filled set to VRALG_CreateJobFile and checks the resulting file with the jobcheck
 * packet decoder. Because the identity block and the computer-name override are process-wide
 * state, the fixture clears the override after each test.
 */
#include "device/job_attributes.h"
#include "job_output/jxmb_library.h"
#include "job_output/vralg_job_file.h"
#include "platform/win/computer_name.h"
#include "shared/identity_block.h"
#include "shared/language_tables.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/jobcheck/decoder/job_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Every fill in these tests uses the same language tables, so the expected name texts all come
// from this one set.
const LanguageTables& kTables = lang_e::language_tables;

// These baseline values give the expected fields in the first test; the other tests copy the
// baseline and change only the fields under test.
Job_Attribute_Settings sample_settings() {
    Job_Attribute_Settings settings{};
    settings.device_id = 1;
    settings.media_source = 0;
    settings.media_code_1 = 5;
    settings.media_code_2 = 7;
    settings.clip_print_method = 4;
    settings.option_mode = 3;
    settings.media_flag = 0;
    settings.dry_page = 2;
    settings.dry_scan = 0;
    settings.safty_lead = 2;
    settings.cut_speed = 3;
    settings.paper_head_edge = 1;
    return settings;
}

// JXMBLib_Open must return 0 before the fill. EXPECT_EQ is used rather than ASSERT_EQ, so a failed
// open is reported but the fill still runs.
JXMBAttrSet filled_set(const Job_Attribute_Settings& settings) {
    JXMBAttrSet set{};
    EXPECT_EQ(JXMBLib_Open(&set), 0);
    fill_job_attributes(set, settings, kTables);
    return set;
}

// The text ends at the first NUL, or at the end of the field if it holds no NUL, so a field filled
// to its full size is still read safely.
std::string text_of(const char (&field)[jxmb_text_field_size]) {
    return std::string(field, std::find(field, field + jxmb_text_field_size, '\0'));
}

class JobAttributesTest : public testing::Test {
  protected:
    // Clears the override set by a test, so that a test's computer name cannot reach the next test
    // through the identity block.
    void TearDown() override { platform::set_computer_name(std::nullopt); }
};

TEST_F(JobAttributesTest, CarriesTheSettingsAsThePrinterCodesThem) {
    const JXMBAttrSet set = filled_set(sample_settings());
    EXPECT_EQ(set.item_4011, kJobItem4011);
    EXPECT_EQ(set.info_00f0, 1);
    EXPECT_EQ(set.item_list_lead, 2);
    EXPECT_EQ(set.item_count, 0);
    EXPECT_EQ(set.name_charset, 3);
    EXPECT_EQ(text_of(set.job_name), "TK2200");
    EXPECT_EQ(text_of(set.owner_name), "TK2200 owner");
    EXPECT_EQ(text_of(set.document_name), "TK2200");
    EXPECT_EQ(set.identity_present, 1);
    EXPECT_EQ(set.paper_source_code, 201);
    EXPECT_EQ(set.media_code_1, 5);
    EXPECT_EQ(set.media_code_2, 7);
    EXPECT_EQ(set.print_mode, 3) << "print mode 4 is sent as 3";
    EXPECT_EQ(set.option_mode, 3);
    EXPECT_EQ(set.media_flag_code, 1);
    EXPECT_EQ(set.trailer_mode, 2);
    EXPECT_EQ(set.attr_275, 1u);
    EXPECT_EQ(set.item_1, 33);
    EXPECT_EQ(set.item_2, 2);
    EXPECT_EQ(set.item_3, 17);
    EXPECT_EQ(set.item_9, 27);
    EXPECT_EQ(set.item_4, 18);

    // Media source 0 is covered by the baseline (201). Sources 2 and 3 share code 20, and source 4
    // has no code, so the field stays jxmb_absent16.
    const struct {
        std::int32_t source;
        std::uint16_t code;
    } sources[] = {{1, 101}, {2, 20}, {3, 20}, {4, jxmb_absent16}};
    for (const auto& s : sources) {
        Job_Attribute_Settings settings = sample_settings();
        settings.media_source = s.source;
        EXPECT_EQ(filled_set(settings).paper_source_code, s.code) << "source " << s.source;
    }
    // Second set of settings: print method 2 is sent unchanged, option mode -1 is left out, media
    // flag 7 gives code 2 where 0 gave 1, and head edge 0 gives item_4 19 where 1 gave 18.
    Job_Attribute_Settings other = sample_settings();
    other.clip_print_method = 2;
    other.option_mode = -1;
    other.media_flag = 7;
    other.paper_head_edge = 0;
    const JXMBAttrSet other_set = filled_set(other);
    EXPECT_EQ(other_set.print_mode, 2);
    EXPECT_EQ(other_set.option_mode, jxmb_absent16) << "option mode -1 is not sent";
    EXPECT_EQ(other_set.media_flag_code, 2);
    EXPECT_EQ(other_set.item_4, 19);
}

// Each value here is outside its lookup table. The names must come out empty and each item must be
// jxmb_absent16, rather than keeping a wrong value or a default.
TEST_F(JobAttributesTest, SettingsOutsideTheirTablesLeaveTheirFieldsAbsent) {
    Job_Attribute_Settings settings = sample_settings();
    settings.device_id = 3;
    settings.dry_page = 9;
    settings.dry_scan = -1;
    settings.safty_lead = 3;
    settings.cut_speed = 4;
    settings.paper_head_edge = 2;
    const JXMBAttrSet set = filled_set(settings);
    EXPECT_EQ(text_of(set.job_name), "");
    EXPECT_EQ(text_of(set.owner_name), "");
    // Covers all five table-driven items in a single loop, including item_4, which the paper head
    // edge drives.
    for (const std::uint16_t item : {set.item_1, set.item_2, set.item_3, set.item_9, set.item_4}) {
        EXPECT_EQ(item, jxmb_absent16);
    }
}

TEST_F(JobAttributesTest, IdentityBlockHoldsTheComputerNameOrZeros) {
    // The first 16 bytes are copied before the name is written, so the test can show that writing
    // the name leaves that part untouched.
    const std::vector<std::uint8_t> fixed_id(g_identity_block.begin(),
                                             g_identity_block.begin() + 16);
    // Returns the 16 bytes starting at the given offset. Slots 32 and 48 hold the name, and slot
    // 16 stays zero.
    auto slot = [](std::size_t at) {
        return std::string(g_identity_block.begin() + static_cast<std::ptrdiff_t>(at),
                           g_identity_block.begin() + static_cast<std::ptrdiff_t>(at + 16));
    };
    platform::set_computer_name(u"PLOTHÖST");
    write_computer_name_into_identity_block();
    // The name is stored one byte per character and padded with NULs to 16 bytes: the 8 characters
    // of PLOTHÖST, with Ö as the single byte 0xD6, followed by 8 zero bytes.
    EXPECT_EQ(slot(32), std::string("PLOTH\xD6ST") + std::string(8, '\0'));
    EXPECT_EQ(slot(48), slot(32));
    EXPECT_EQ(slot(16), std::string(16, '\0'));
    EXPECT_TRUE(std::equal(fixed_id.begin(), fixed_id.end(), g_identity_block.begin()));
    const JXMBAttrSet set = filled_set(sample_settings());
    // The filled set carries a full copy of the block, so any name written before filling appears
    // in the job.
    EXPECT_TRUE(std::equal(g_identity_block.begin(), g_identity_block.end(), set.identity_block));

    // A name Windows refuses leaves no trace of the one before.
    platform::set_computer_name(u"SIXTEEN-CHARS-12");
    write_computer_name_into_identity_block();
    // Both name slots must be all zeros after the refused name. Keeping the earlier PLOTHÖST bytes
    // would fail here.
    EXPECT_EQ(slot(32), std::string(16, '\0'));
    EXPECT_EQ(slot(48), std::string(16, '\0'));
}

// End-to-end check: attributes, a 70000-byte stream file and the identity block become one job
// file, which must pass the packet checker.
TEST_F(JobAttributesTest, FilledSetMakesAJobOfWellFormedPackets) {
    platform::set_computer_name(u"PLOTHOST");
    write_computer_name_into_identity_block();
    JXMBAttrSet set = filled_set(sample_settings());

    const test_support::TempFolder folder;
    const std::string stream_path = folder.file("Vral.dat");
    const std::string job_path = folder.file("JXMB.dat");
    test_support::write_file(stream_path, std::string(70000, 'x'));
    // The stream file is only 'x' bytes. The test checks that it is carried through at full size,
    // not what it contains.
    ASSERT_EQ(VRALG_CreateJobFile(&set, stream_path.c_str(), job_path.c_str()), 0);

    const std::string job = test_support::read_file(job_path);
    const jobcheck::PacketCheck check = jobcheck::check_packets(
        std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()));
    EXPECT_EQ(check.violation, "");
    // With no violation, the checker must classify the job as the m2 variant and find the whole
    // 70000-byte stream.
    EXPECT_EQ(check.variant, jobcheck::JobVariant::m2);
    EXPECT_EQ(check.stream.size(), 70000u);
    const std::string identity(g_identity_block.begin(), g_identity_block.end());
    // The raw 64 bytes of the identity block must appear unchanged somewhere in the file.
    EXPECT_NE(job.find(identity), std::string::npos);
}

} // namespace
