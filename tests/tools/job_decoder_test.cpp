/*
 * Tests the job decoder on job files built in memory. A file is a chain of packets, each a 20-byte
 * header whose bytes 8 and 9 give a big-endian payload length, and together the packets carry a
 * command stream. The helpers build the sample device job and change it in exactly one place: a
 * byte, a payload length, a cut-off tail, or one header packet. The table-driven test then expects
 * decode_job's violation to contain a named reason for each change. The other tests check the
 * packets, variant, joined stream and page rows of valid jobs, and check that a packet failure
 * leaves the stream undecoded.
 */
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/jobcheck/decoder/page_rows.h"

#include "tests/support/jobcheck/job_file_builder.h"
#include "tests/support/jobcheck/sample_streams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using jobcheck::check_packets;
using jobcheck::decode_job;
using jobcheck::DecodedJob;
using jobcheck::JobVariant;
using test_support::attribute_packet;
using test_support::job_packet;
using test_support::text_value;
using testing::ElementsAre;
using testing::HasSubstr;

// Concatenates the parts in order; an empty list gives an empty vector.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// Where each packet of a well-formed file starts, found from the payload
// lengths alone.
std::vector<std::size_t> packet_offsets(const Bytes& file) {
    std::vector<std::size_t> offsets;
    // Each step skips the 20-byte header plus the length in bytes 8 and 9. For example, a packet
    // at 664 with 379 payload bytes puts the next one at 664 + 20 + 379 = 1063. A trailing piece
    // shorter than 20 bytes is not listed.
    for (std::size_t at = 0; at + 20 <= file.size();
         at += 20 + (file[at + 8] << 8) + file[at + 9]) {
        offsets.push_back(at);
    }
    return offsets;
}

std::vector<std::uint16_t> opcodes(const DecodedJob& job) {
    std::vector<std::uint16_t> codes;
    for (const auto& packet : job.packets) {
        codes.push_back(packet.opcode);
    }
    return codes;
}

TEST(JobDecoder, DecodesADeviceJobToItsPacketsStreamAndRows) {
    const Bytes stream = test_support::sample_colour_stream();
    const DecodedJob job = decode_job(test_support::device_job_file(stream));
    // ASSERT stops the test here so that a failed decode does not index into missing packets
    // below.
    ASSERT_EQ(job.violation, "");
    EXPECT_EQ(job.variant, JobVariant::m2);
    // The indices used below follow this order: index 0 is op 0x6B, index 2 is the second 0x12 and
    // index 12 lies in the run of 0x18 packets.
    EXPECT_THAT(opcodes(job), ElementsAre(0x6B, 0x12, 0x12, 0x1D, 0x14, 0x15, 0x17, 0x18, 0x18,
                                          0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x1D, 0x1D,
                                          0x1D, 0x1D, 0x1D, 0x1A, 0x19, 0x16, 0x12, 0x13));
    EXPECT_EQ(job.packets[0].summary,
              "job information (op 0x6B): 4 entries; entry 0x00F0 1; item list lead 2, 0 items; "
              "job name character set 3, \"TK2200\"; identity block 64 bytes");
    EXPECT_EQ(job.packets[2].summary,
              "date and time (op 0x12, attribute 9): 2024-05-01 10:20:30, weekday 3");
    EXPECT_EQ(job.packets[12].summary, "paper source (op 0x18, attribute 2158): 201");
    EXPECT_EQ(job.stream.bytes, stream);
    const auto rows = jobcheck::decode_page_rows(job.stream);
    // Only two rows are sent, with the blank ones skipped, so index 1 is the sample's row 4.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].planes, test_support::sample_colour_row_4());
}

TEST(JobDecoder, AcceptsAFreshM2HeaderAndAnM1Job) {
    // The header of a freshly opened M2 set: 255 bytes in 10 packets.
    const Bytes fresh_m2 = joined({
        job_packet(0x6B, {0x00, 0x01, 0x00, 0x04, 0x00, 0x03, 0x00, 0x03, 0x00}),
        attribute_packet(0x12, 6, text_value(3, "")),
        attribute_packet(0x12, 9, {0x7E, 0x85, 0x0B, 0x00, 0x0A, 0x14, 0x75, 0x30}),
        job_packet(0x14, {0, 0, 0, 0}),
        attribute_packet(0x15, 2007, {0x00, 0x01}),
        job_packet(0x17, {0, 0, 0, 0}),
        attribute_packet(0x18, 2140, text_value(3, "")),
        attribute_packet(0x18, 46, {0x7B, 0x00, 0x00}),
        attribute_packet(0x18, 2007, {0x00, 0x01}),
        attribute_packet(0x18, 2214, {0x01, 0xFF, 0xFE}),
    });
    // Ten packets with 20-byte headers make 200 bytes, which leaves 55 bytes of payload; the three
    // trailer packets below make 60 header bytes plus 1 payload byte, giving 61.
    ASSERT_EQ(fresh_m2.size(), 255u);
    const Bytes fresh_trailer =
        joined({job_packet(0x19, {}), job_packet(0x16, {}), job_packet(0x13, {0x00})});
    ASSERT_EQ(fresh_trailer.size(), 61u);
    const auto m2 = check_packets(joined({fresh_m2, fresh_trailer}));
    EXPECT_EQ(m2.violation, "");
    // A header and a trailer with no data packets between them decode to an empty stream with no
    // violation.
    EXPECT_TRUE(m2.stream.empty());

    const Bytes stream = test_support::sample_one_bit_stream();
    // The same data packets inside the M1 header and trailer; the decoder must tell the variant
    // from these packets.
    const DecodedJob m1 =
        decode_job(joined({test_support::fresh_m1_header(), test_support::data_packets(stream),
                           test_support::m1_trailer()}));
    EXPECT_EQ(m1.violation, "");
    EXPECT_EQ(m1.variant, JobVariant::m1);
    EXPECT_EQ(m1.stream.bytes, stream);
}

TEST(JobDecoder, JoinsAStreamCarriedInSeveralDataPackets) {
    // A table block longer than one data packet (and than 65535 bytes), with
    // escape bytes inside.
    const Bytes block = test_support::long_table_block();
    const Bytes with_block = test_support::sample_colour_stream(block);
    const Bytes file = test_support::device_job_file(with_block);
    const DecodedJob job = decode_job(file);
    ASSERT_EQ(job.violation, "");
    EXPECT_EQ(job.stream.bytes, with_block);
    // Index 0 is the long block passed in above.
    ASSERT_EQ(job.stream.table_blocks.size(), 2u);
    EXPECT_EQ(job.stream.table_blocks[0].size, block.size());

    // The first of the two data packets must say that more data follows.
    Bytes flag_cleared = file;
    // The first data packet starts right after the header, and byte 3 of a packet header is its
    // flag.
    const std::size_t first_data = test_support::device_job_header().size();
    // Guards the offset: if the header changes length, the test stops here instead of changing
    // some other byte.
    ASSERT_EQ(flag_cleared[first_data + 3], 0x02);
    flag_cleared[first_data + 3] = 0x00;
    // Clearing the flag marks this packet as the last one, so the data packet that follows it is
    // reported.
    EXPECT_THAT(decode_job(flag_cleared).violation,
                HasSubstr("more data after packet 21, whose flag 00 marks the last data packet"));
}

// what labels a failing case, file builds the changed bytes when the case runs, and reason must
// appear as a substring of the violation.
struct JobMutation {
    const char* what;
    std::function<Bytes()> file;
    const char* reason;
};

// The sample device job with one byte of one packet changed.
Bytes with_byte(std::size_t packet, std::size_t offset, std::uint8_t value) {
    Bytes file = test_support::device_job_file(test_support::sample_colour_stream());
    // at() throws for a packet index or position out of range, so a wrong case index fails loudly.
    file.at(packet_offsets(file).at(packet) + offset) = value;
    return file;
}

Bytes with_payload_length_changed(std::size_t packet, int change) {
    Bytes file = test_support::device_job_file(test_support::sample_colour_stream());
    // Only the low byte changes; a change past 0 or 255 wraps without carrying into byte 8.
    std::uint8_t& low_byte = file.at(packet_offsets(file).at(packet) + 9);
    low_byte = static_cast<std::uint8_t>(low_byte + change);
    return file;
}

Bytes without_last_packets(std::size_t count) {
    Bytes file = test_support::device_job_file(test_support::sample_colour_stream());
    const auto offsets = packet_offsets(file);
    // Cuts the file at the start of the count-th packet from the end; count must not exceed the
    // number of packets.
    file.resize(offsets[offsets.size() - count]);
    return file;
}

// The sample device job with the header packet at index replaced.
Bytes with_header_packet(std::size_t index, const Bytes& replacement) {
    // The file is rebuilt from the header, the data packets and the trailer, so only the one
    // header packet differs from the sample.
    const Bytes header = test_support::device_job_header();
    const auto offsets = packet_offsets(header);
    Bytes changed(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(offsets[index]));
    changed.insert(changed.end(), replacement.begin(), replacement.end());
    // When the last header packet is replaced, nothing follows the replacement.
    const std::size_t end = index + 1 < offsets.size() ? offsets[index + 1] : header.size();
    changed.insert(changed.end(), header.begin() + static_cast<std::ptrdiff_t>(end), header.end());
    return joined({changed, test_support::data_packets(test_support::sample_colour_stream()),
                   test_support::device_job_trailer()});
}

// A two-byte big-endian count followed by the entries as given; nothing makes the count match the
// entries.
Bytes information_block(std::uint16_t count, const Bytes& entries) {
    return joined(
        {{static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)}, entries});
}

TEST(JobDecoder, RejectsMutatedJobsWithTheRuleBroken) {
    // Positions in the sample job's packet order: 21 is its single data packet (op 0x1A), 22 is
    // the trailer start (op 0x19) and 25 is the trailer end (op 0x13).
    constexpr std::size_t data_packet = 21;
    constexpr std::size_t last_packet = 25;
    // The job name entry (0x0004), reused by the job-information cases below.
    const Bytes job_name_entry = {0x00, 0x04, 0x00, 0x09, 0x00, 0x03, 0x06,
                                  'T',  'K',  '2',  '2',  '0',  '0'};
    // Each case breaks one rule; reasons are matched as substrings, so only the part that
    // identifies the rule is given.
    const std::vector<JobMutation> cases = {
        {"flipped last-packet flag", [] { return with_byte(data_packet, 3, 0x02); },
         "packet 21 at byte 664: the last data packet has flag 02, which says more data "
         "follows"},
        {"data payload length one less",
         [] { return with_payload_length_changed(data_packet, -1); },
         "packet 22 at byte 1063: no packet signature CD CA 10 (found 58 CD CA) where the "
         "previous packet's 379 payload bytes end; its payload length may be wrong"},
        {"trailer start payload length one more",
         [] { return with_payload_length_changed(data_packet + 1, 1); },
         "trailer start (op 0x19): a value of 1 bytes where 0 must come"},
        {"flag on a header packet", [] { return with_byte(1, 3, 0x02); },
         "packet 1 at byte 115: flag 02 on a packet that carries no data"},
        {"flag of another value", [] { return with_byte(0, 3, 0x01); },
         "flag 0x01; a packet's flag is 00 or 02"},
        {"broken signature", [] { return with_byte(4, 1, 0xCB); }, "no packet signature CD CA 10"},
        {"bytes 6 and 7", [] { return with_byte(4, 7, 0x02); },
         "header bytes 6 and 7 are 00 02, not 00 01"},
        {"reserved header byte", [] { return with_byte(4, 15, 0x01); },
         "header byte 15 is 0x01, not zero"},
        {"unknown opcode", [] { return with_byte(4, 5, 0x20); }, "unknown op 0x0020"},
        {"payload past the end of the file", [] { return with_byte(last_packet, 8, 0x01); },
         "a payload of 257 bytes runs past the end of the file"},
        {"missing trailer", [] { return without_last_packets(4); },
         "the job file ends after the data packets, without a trailer"},
        {"missing trailer end", [] { return without_last_packets(1); },
         "the job file ends inside the trailer, without its end packet (op 0x13)"},
        {"cut inside a packet header",
         [] {
             Bytes file = without_last_packets(1);
             // Ten bytes after the last whole packet leave half a packet header.
             file.resize(file.size() + 10, 0xCD);
             return file;
         },
         "the job file ends inside a packet header, 10 of its 20 bytes"},
        {"packet after the trailer end",
         [] {
             return joined({test_support::device_job_file(test_support::sample_colour_stream()),
                            job_packet(0x16, {})});
         },
         "a packet after the trailer end (op 0x13)"},
        {"data inside the trailer",
         [] {
             return joined({test_support::device_job_header(),
                            test_support::data_packets(test_support::sample_colour_stream()),
                            job_packet(0x19, {}), job_packet(0x1A, {0x01, 0x00}),
                            job_packet(0x13, {0x00})});
         },
         "a data packet inside the trailer"},
        {"data payload without its 01 byte", [] { return with_byte(data_packet, 20, 0x00); },
         "a data payload that begins with 0x00, not 01"},
        {"job without a job-information packet",
         [] {
             // Replacing packet 0 makes op 0x14 the first packet of the job.
             return with_header_packet(0, job_packet(0x14, {0, 0, 0, 0}));
         },
         "the job begins with op 0x14"},
        {"owner after the date",
         [] {
             // Placed at index 3, after the date packet, the owner attribute comes out of its
             // order.
             return with_header_packet(3, attribute_packet(0x12, 6, text_value(3, "late owner")));
         },
         "op 0x12, attribute 6 repeated or out of order in the header"},
        {"attribute 2007 after item 0x4011",
         [] {
             return with_header_packet(4, attribute_packet(0x12, 2007, {0x00, 0x05}));
         },
         "op 0x12, attribute 2007 repeated or out of order in the header"},
        {"skipped required header packet",
         [] {
             return with_header_packet(5, job_packet(0x17, {0, 0, 0, 0}));
         },
         "the header lacks its attribute 2007 packet (op 0x15, attribute 2007) before op "
         "0x17"},
        {"attribute the header does not carry",
         [] { return with_header_packet(1, attribute_packet(0x12, 7, {0x01})); },
         "op 0x12, attribute 7 does not belong in the header"},
        {"owner payload length one more",
         [] {
             Bytes owner = attribute_packet(0x12, 6, text_value(3, "TK2200 owner"));
             // The payload length grows by one and one byte is appended, so the framing still
             // holds while the text value's own parts add up to 15 against a payload of 16.
             owner[9] = static_cast<std::uint8_t>(owner[9] + 1);
             owner.push_back(0x00);
             return with_header_packet(1, owner);
         },
         "owner (op 0x12, attribute 6): a text value of 16 bytes; its character set, length "
         "byte and text make 15"},
        {"wrong weekday",
         [] {
             return with_header_packet(
                 2, attribute_packet(0x12, 9, {0x7E, 0x85, 0x0C, 0x00, 0x0A, 0x14, 0x75, 0x30}));
         },
         "carries weekday 4; that day is weekday 3"},
        {"30 February",
         [] {
             return with_header_packet(
                 2, attribute_packet(0x12, 9, {0x7E, 0x82, 0xF1, 0x00, 0x0A, 0x14, 0x75, 0x30}));
         },
         "date-time 2024-02-30 10:20, 30000 ms is not a date from 1970 to 2036"},
        {"a text of 33 bytes",
         [] {
             return with_header_packet(
                 1, attribute_packet(0x12, 6, text_value(3, std::string(33, 'A'))));
         },
         "a text of 33 bytes; at most 32 are sent"},
        {"UCS-2 owner of odd length",
         [] { return with_header_packet(1, attribute_packet(0x12, 6, text_value(1000, "A\0B"))); },
         "UCS-2 text of an odd length"},
        {"8-bit owner with a zero byte",
         [] {
             return with_header_packet(
                 1, attribute_packet(0x12, 6, text_value(3, std::string("A\0B", 3))));
         },
         "8-bit text with a zero byte inside"},
        {"media code 1 with a wrong tail",
         [] {
             return with_header_packet(
                 13, attribute_packet(0x18, 2029,
                                      {0x05, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}));
         },
         "media code 05 FE FF FF"},
        {"job information counting wrong",
         [&job_name_entry] {
             // The count says 2 entries, but only the job name entry follows.
             return with_header_packet(0, job_packet(0x6B, information_block(2, job_name_entry)));
         },
         "counts 2 entries but holds 1"},
        {"job information without job name",
         [] {
             return with_header_packet(
                 0, job_packet(0x6B, information_block(1, {0x00, 0xF0, 0x00, 0x01, 0x01})));
         },
         "has no job name (entry 0x0004)"},
        {"job information with two items",
         [&job_name_entry] {
             Bytes entries = {0x01, 0x30, 0x00, 0x17, 0x02, 0x00, 0x02};
             // Twenty zero bytes pad the item-list entry, which comes before the job name.
             entries.resize(entries.size() + 20, 0x00);
             return with_header_packet(
                 0, job_packet(0x6B, information_block(2, joined({entries, job_name_entry}))));
         },
         "item list (0x0130): 2 items; the job carries at most one"},
        {"job information entries out of order",
         [&job_name_entry] {
             return with_header_packet(
                 0, job_packet(0x6B,
                               information_block(
                                   2, joined({job_name_entry, {0x00, 0xF0, 0x00, 0x01, 0x01}}))));
         },
         "entry 0x00F0 is unknown, repeated or out of order"},
        {"empty file", [] { return Bytes{}; }, "the job file is empty"},
    };
    // Every file is built fresh, so the cases cannot affect one another.
    for (const JobMutation& c : cases) {
        EXPECT_THAT(decode_job(c.file()).violation, HasSubstr(c.reason)) << c.what;
    }
}

TEST(JobDecoder, LeavesTheStreamUndecodedWhenThePacketsBreakARule) {
    // A file cut before its trailer end breaks a packet rule, so the stream commands are never
    // parsed.
    const DecodedJob job = decode_job(without_last_packets(1));
    EXPECT_FALSE(job.packets_valid);
    EXPECT_TRUE(job.stream.commands.empty());

    // Valid packets around a stream of only ESC E: the packets pass, and the stream check reports
    // the missing universal exit.
    const DecodedJob stream_broken = decode_job(test_support::device_job_file({0x1B, 'E'}));
    EXPECT_TRUE(stream_broken.packets_valid);
    EXPECT_THAT(stream_broken.violation,
                HasSubstr("where the universal exit ESC%-12345X must come"));
}

} // namespace
