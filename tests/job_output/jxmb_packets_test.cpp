/*
 * Checks the exact bytes of headers and trailers built from M2 and M1 sets under the fixed clock.
 * Expected bytes are written as hex through packet_hex and compared with create, which runs the
 * size query and then the build. The tests cover fresh sets, a short buffer, a fully filled
 * page-end set, item lists, optional attributes in order, M1 rules and UCS-2 text.
 */
#include "job_output/jxmb_library.h"
#include "tests/job_output/job_output_fixtures.h"
#include "tests/job_output/job_packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using job_output_test::from_hex;
using job_output_test::split_packets;

// Ten zero bytes with spaces on each side; from_hex ignores the spaces.
const std::string zeros10 = " 00 00 00 00 00 00 00 00 00 00 ";

std::string packet_hex(const std::string& opcode_and_length, const std::string& payload) {
    // The flag is always 00 here. opcode_and_length holds the opcode, the 00 01 field and the
    // length: "00 12 00 01 00 05" is opcode 0x12 with five payload bytes.
    return "CD CA 10 00 " + opcode_and_length + zeros10 + payload + " ";
}

// The header of a freshly opened M2 set at 2024-05-01 10:20:30 UTC.
const std::string fresh_m2_header =
    from_hex(packet_hex("00 6B 00 01 00 09", "00 01 00 04 00 03 00 03 00") +
             packet_hex("00 12 00 01 00 05", "00 06 00 03 00") +
             packet_hex("00 12 00 01 00 0A", "00 09 7E 85 0B 00 0A 14 75 30") +
             packet_hex("00 14 00 01 00 04", "00 00 00 00") +
             packet_hex("00 15 00 01 00 04", "07 D7 00 01") +
             packet_hex("00 17 00 01 00 04", "00 00 00 00") +
             packet_hex("00 18 00 01 00 05", "08 5C 00 03 00") +
             packet_hex("00 18 00 01 00 05", "00 2E 7B 00 00") +
             packet_hex("00 18 00 01 00 04", "07 D7 00 01") +
             packet_hex("00 18 00 01 00 05", "08 A6 01 FF FE"));

// Three packets: 60 header bytes plus one payload byte, 61 in all.
const std::string fresh_m2_trailer =
    from_hex(packet_hex("00 19 00 01 00 00", "") + packet_hex("00 16 00 01 00 00", "") +
             packet_hex("00 13 00 01 00 01", "00"));

// Attribute 275 with the value 1; it appears in the trailer when trailer_mode is 2.
const std::string attribute_275 = from_hex(packet_hex("00 12 00 01 00 06", "01 13 00 00 00 01"));

// The first call, with a null buffer and size 0, must report the needed size. The second must fill
// exactly that many bytes.
template <typename Set, typename Create> std::string create(Set& set, Create create_packets) {
    std::uint32_t size = 0;
    EXPECT_EQ(create_packets(&set, nullptr, &size), jxmb_result::buffer_too_small);
    std::string bytes(size, '\0');
    EXPECT_EQ(create_packets(&set, reinterpret_cast<std::uint8_t*>(bytes.data()), &size),
              jxmb_result::done);
    EXPECT_EQ(size, bytes.size());
    return bytes;
}

class JxmbPackets : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(JXMBLib_Open(&set_), 0);
        ASSERT_EQ(JXMBLib_OpenM1(&set_m1_), 0);
    }

    // The set page end fills for a TK2200 (its identity bytes 0..63).
    void fill_page_end_set() {
        set_.item_4011 = 0x00010203;
        set_.info_00f0 = 1;
        set_.item_list_lead = 2;
        set_.item_count = 0;
        set_.name_charset = 3;
        std::strcpy(set_.job_name, "TK2200");
        std::strcpy(set_.owner_name, "TK2200 owner");
        set_.identity_present = 1;
        for (int i = 0; i < 64; ++i) {
            set_.identity_block[i] = static_cast<std::uint8_t>(i);
        }
        std::strcpy(set_.document_name, "TK2200");
        set_.paper_source_code = 201;
        set_.media_code_1 = 0x21;
        set_.media_code_2 = 0x0304;
        set_.print_mode = 3;
        set_.media_flag_code = 1;
        set_.trailer_mode = 2;
        set_.attr_275 = 1;
        set_.item_1 = 10;
        set_.item_2 = 20;
        set_.item_3 = 30;
        set_.item_9 = 90;
        set_.item_4 = 19;
    }

    job_output_test::FixedClock clock_;
    JXMBAttrSet set_{};
    JXMBAttrSetM1 set_m1_{};
};

TEST_F(JxmbPackets, FreshM2HeaderAndTrailers) {
    EXPECT_EQ(create(set_, JXMBLib_CreateHeader), fresh_m2_header);
    EXPECT_EQ(create(set_, JXMBLib_CreateTrailer), fresh_m2_trailer);

    // Mode 1 adds nothing for M2.
    set_.trailer_mode = 1;
    EXPECT_EQ(create(set_, JXMBLib_CreateHeader), fresh_m2_header);
    EXPECT_EQ(create(set_, JXMBLib_CreateTrailer), fresh_m2_trailer);

    set_.trailer_mode = 2;
    // Offset 40 is past the two empty 20-byte trailer packets, so added attributes go just before
    // the final 0x13 packet.
    const std::string trailer_end = fresh_m2_trailer.substr(40);
    EXPECT_EQ(create(set_, JXMBLib_CreateTrailer),
              fresh_m2_trailer.substr(0, 40) + attribute_275 + trailer_end);

    // A nonzero attr_2006 adds its packet after attribute 275.
    set_.attr_2006 = 0x01020304;
    EXPECT_EQ(create(set_, JXMBLib_CreateTrailer),
              fresh_m2_trailer.substr(0, 40) + attribute_275 +
                  from_hex(packet_hex("00 12 00 01 00 06", "07 D6 01 02 03 04")) + trailer_end);
}

TEST_F(JxmbPackets, SmallBufferTakesThePacketsThatFit) {
    std::string buffer(300, '\xEE');
    // 100 bytes hold the first three packets (29 + 25 + 30 = 84 bytes) but not the 24-byte fourth.
    // Only whole packets are written, and the rest of the buffer stays 0xEE.
    std::uint32_t size = 100;
    EXPECT_EQ(JXMBLib_CreateHeader(&set_, reinterpret_cast<std::uint8_t*>(buffer.data()), &size),
              jxmb_result::buffer_too_small);
    EXPECT_EQ(size, 255u);
    EXPECT_EQ(buffer.substr(0, 84), fresh_m2_header.substr(0, 84));
    EXPECT_EQ(buffer.substr(84), std::string(216, '\xEE'));

    // One byte short, so nothing fits, and the needed size is still written back.
    size = 60; // the trailer needs 61
    EXPECT_EQ(JXMBLib_CreateTrailer(&set_, reinterpret_cast<std::uint8_t*>(buffer.data()), &size),
              jxmb_result::buffer_too_small);
    EXPECT_EQ(size, 61u);
}

TEST_F(JxmbPackets, PageEndSet) {
    fill_page_end_set();
    const std::string header = create(set_, JXMBLib_CreateHeader);
    // 20 packets take 400 header bytes, leaving 241 payload bytes.
    EXPECT_EQ(header.size(), 641u);
    const auto packets = split_packets(header);
    ASSERT_EQ(packets.size(), 20u);
    std::string identity;
    for (int i = 0; i < 64; ++i) {
        identity.push_back(static_cast<char>(i));
    }
    EXPECT_EQ(packets[0].opcode, 0x6B);
    // The job name goes in with its length 06; after the hex part, the 64 identity bytes follow
    // unchanged behind the length 00 40.
    EXPECT_EQ(packets[0].payload, from_hex("00 04 | 00 F0 00 01 01 | 01 30 00 03 02 00 00 | 00 04 "
                                           "00 09 00 03 06 54 4B 32 32 30 30 | 01 18 00 40") +
                                      identity);
    // The owner length 0C is the 12 characters of "TK2200 owner".
    EXPECT_EQ(packets[1].payload, from_hex("00 06 00 03 0C") + "TK2200 owner");
    EXPECT_EQ(packets[3].opcode, 0x1D);
    // item_4011 appears big-endian at the end of the payload.
    EXPECT_EQ(packets[3].payload, from_hex("00 00 00 00 40 11 00 01 02 03"));
    const std::vector<std::string> attributes_24 = {
        from_hex("08 5C 00 03 06") + "TK2200",
        from_hex("00 2E 7B 00 00"),
        from_hex("07 D7 00 01"),
        from_hex("07 FA 03"),
        from_hex("08 A9 01"),
        from_hex("08 6E 01 C9 00 00"),
        from_hex("07 ED 21 FE FF FE 00 00 00 00 00 00 00 00 01"),
        from_hex("08 A6 01 03 04")};
    // Packets 7 to 14 are the eight 0x18 attributes in this order.
    for (std::size_t i = 0; i < attributes_24.size(); ++i) {
        EXPECT_EQ(packets[7 + i].opcode, 0x18);
        EXPECT_EQ(packets[7 + i].payload, attributes_24[i]) << i;
    }
    // Each item packet ends with its number and value, e.g. item 9 with 90 is "01 09 5A".
    const char* items[] = {"01 01 0A", "01 02 14", "01 03 1E", "01 09 5A", "01 04 13"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(packets[15 + i].payload, from_hex(std::string("00 00 00 00 40 06 ") + items[i]));
    }

    // Option mode 3 grows the header from 641 to 664 bytes and the trailer to 87.
    set_.option_mode = 3;
    EXPECT_EQ(create(set_, JXMBLib_CreateHeader).size(), 664u);
    EXPECT_EQ(create(set_, JXMBLib_CreateTrailer).size(), 87u);
}

TEST_F(JxmbPackets, ItemListRepeatsItsItem) {
    // With item_count 2, the a/b/c item (4 + 2 + 4 bytes) is repeated twice. The list length 0x17
    // = 23 is one lead byte, two count bytes and 20 item bytes.
    set_.item_list_lead = 7;
    set_.item_count = 2;
    set_.item_a = 0x0A0B0C0D;
    set_.item_b = 0x0E0F;
    set_.item_c = 0x10111213;
    const auto packets = split_packets(create(set_, JXMBLib_CreateHeader));
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0].payload, from_hex("00 02 | 01 30 00 17 07 00 02 "
                                           "0A 0B 0C 0D 0E 0F 10 11 12 13 "
                                           "0A 0B 0C 0D 0E 0F 10 11 12 13 | 00 04 00 03 00 03 00"));
}

TEST_F(JxmbPackets, OptionalAttributesAndItemsInOrder) {
    set_.attr_2007 = 0x0102;
    set_.option_mode = 2;
    set_.attr_2355 = 0x155;
    set_.item_7 = 7;
    set_.item_400b = 0x0B;
    set_.item_4014 = 0x14;
    set_.attr_2015 = 0x15;
    set_.attr_2303 = 0x33;
    set_.info_000d = 0x0D;
    // date_mode -1 drops the date packet; the 00 09 payload of the fresh header is absent below.
    set_.date_mode = -1;
    const auto packets = split_packets(create(set_, JXMBLib_CreateHeader));
    std::vector<std::string> payloads;
    for (const auto& packet : packets) {
        payloads.push_back(packet.payload);
    }
    // info_000d is appended to the first payload, and attr_2007 gets a packet right after the
    // owner.
    const std::vector<std::string> expected = {
        from_hex("00 02 00 04 00 03 00 03 00 00 0D 00 01 0D"),
        from_hex("00 06 00 03 00"),
        from_hex("07 D7 01 02"),
        from_hex("00 00 00 00"),
        from_hex("07 D7 00 01"),
        from_hex("00 00 00 00"),
        from_hex("08 5C 00 03 00"),
        from_hex("00 2E 7B 00 00"),
        from_hex("07 D7 00 01"),
        from_hex("08 A6 01 FF FE"),
        from_hex("09 27 02"),
        from_hex("09 33 55"),
        from_hex("00 00 00 00 40 06 01 07 07"),
        from_hex("00 00 00 00 40 0B 0B"),
        from_hex("00 00 00 00 40 14 14"),
        from_hex("07 DF 15"),
        from_hex("08 FF 33")};
    EXPECT_EQ(payloads, expected);
}

TEST_F(JxmbPackets, FreshM1HeaderAndTrailer) {
    const std::string fresh_m1 =
        from_hex(packet_hex("00 11 00 01 00 0D", "00 01 11 71 01 00 00 00 00 00 00 00 00") +
                 packet_hex("00 12 00 01 00 05", "00 04 00 03 00") +
                 packet_hex("00 12 00 01 00 05", "00 06 00 03 00") +
                 packet_hex("00 12 00 01 00 03", "00 08 00") +
                 packet_hex("00 12 00 01 00 0A", "00 09 7E 85 0B 00 0A 14 75 30") +
                 packet_hex("00 14 00 01 00 04", "00 01 15 59") +
                 packet_hex("00 17 00 01 00 04", "00 01 19 41") +
                 packet_hex("00 18 00 01 00 05", "08 5C 00 03 00") +
                 packet_hex("00 18 00 01 00 05", "00 2E 7B 00 00") +
                 packet_hex("00 18 00 01 00 05", "08 A6 01 FF FE"));
    // Ten packets: 200 header bytes plus 59 payload bytes.
    EXPECT_EQ(fresh_m1.size(), 259u);
    EXPECT_EQ(create(set_m1_, JXMBLib_CreateHeaderM1), fresh_m1);
    EXPECT_EQ(create(set_m1_, JXMBLib_CreateTrailerM1), fresh_m2_trailer);

    // Trailer mode 1 puts attribute 2004 into the header after the date.
    set_m1_.trailer_mode = 1;
    const std::string attribute_2004 = from_hex(packet_hex("00 12 00 01 00 04", "07 D4 00 01"));
    // Offset 136 is the end of the fifth packet, the date: 33 + 25 + 25 + 23 + 30.
    EXPECT_EQ(create(set_m1_, JXMBLib_CreateHeaderM1),
              fresh_m1.substr(0, 136) + attribute_2004 + fresh_m1.substr(136));
    EXPECT_EQ(create(set_m1_, JXMBLib_CreateTrailerM1), fresh_m2_trailer);
    // Trailer mode 2 puts it into the trailer.
    set_m1_.trailer_mode = 2;
    // Added the same way as M2 trailer attributes, after the first 40 bytes.
    EXPECT_EQ(create(set_m1_, JXMBLib_CreateTrailerM1),
              fresh_m2_trailer.substr(0, 40) + attribute_2004 + fresh_m2_trailer.substr(40));

    // Attribute 2218 with the value 6 brings attribute 2219.
    set_m1_.attr_2218 = 6;
    set_m1_.attr_2219 = 0x11223344;
    set_m1_.item_13 = 0x13;
    const auto packets = split_packets(create(set_m1_, JXMBLib_CreateHeaderM1));
    // The 2218 and 2219 attributes and item_13 add three packets to the fresh ten.
    ASSERT_EQ(packets.size(), 13u);
    EXPECT_EQ(packets[10].payload, from_hex("08 AA 06"));
    EXPECT_EQ(packets[11].payload, from_hex("08 AB 11 22 33 44"));
    EXPECT_EQ(packets[12].payload, from_hex("00 00 00 00 40 06 01 0D 13"));
}

TEST_F(JxmbPackets, UnicodeTextKeepsCharactersWithZeroBytes) {
    // "A" and U+0100 stored little-endian: 41 00 00 01, then the terminator.
    set_.name_charset = jxmb_charset_ucs2;
    const char owner[] = {0x41, 0x00, 0x00, 0x01, 0x00, 0x00};
    std::memcpy(set_.owner_name, owner, sizeof owner);
    // One character, 42 00, gives a two-byte name; the UCS-2 charset changes the name entry's
    // charset bytes.
    set_.job_name[0] = 0x42;
    const auto packets = split_packets(create(set_, JXMBLib_CreateHeader));
    ASSERT_GE(packets.size(), 2u);
    EXPECT_EQ(packets[0].payload, from_hex("00 01 00 04 00 05 03 E8 02 42 00"));
    EXPECT_EQ(packets[1].payload, from_hex("00 06 03 E8 04 41 00 00 01"));

    // An empty UCS-2 owner sends no owner attribute: the date follows the block.
    std::memset(set_.owner_name, 0, sizeof set_.owner_name);
    EXPECT_EQ(split_packets(create(set_, JXMBLib_CreateHeader))[1].payload.substr(0, 2),
              from_hex("00 09"));
}

} // namespace
