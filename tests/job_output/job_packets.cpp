/*
 * Test helpers that parse job-file bytes back into packets and turn hex text into bytes.
 * split_packets reads a 20-byte header per packet and checks its fixed bytes with non-fatal
 * expectations. It then reads the big-endian payload length and stops with a test failure on any
 * truncation. from_hex pairs up hex digits and skips every other character.
 */
#include "tests/job_output/job_packets.h"

#include <gtest/gtest.h>

namespace job_output_test {

std::vector<JobPacket> split_packets(const std::string& bytes) {
    std::vector<JobPacket> packets;
    std::size_t position = 0;
    const auto byte = [&bytes](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    while (position < bytes.size()) {
        // Checked before any header byte is read; the subtraction cannot wrap because position is
        // below size here.
        if (bytes.size() - position < 20) {
            ADD_FAILURE() << "packet header cut short at " << position;
            return packets;
        }
        // Wrong fixed bytes fail the test but parsing goes on, so all faults of one packet are
        // reported.
        EXPECT_EQ(bytes.substr(position, 3), "\xCD\xCA\x10") << "at " << position;
        EXPECT_EQ(byte(position + 6), 0x00);
        EXPECT_EQ(byte(position + 7), 0x01);
        EXPECT_EQ(bytes.substr(position + 10, 10), std::string(10, '\0')) << "at " << position;
        // Bytes 8 and 9 form the big-endian payload length; 00 05 gives 5.
        const std::size_t length = byte(position + 8) << 8 | byte(position + 9);
        // Compared as remaining-after-header against length. The header check above guarantees at
        // least 20 bytes remain, so nothing wraps.
        if (bytes.size() - position - 20 < length) {
            ADD_FAILURE() << "payload cut short at " << position;
            return packets;
        }
        // Byte 3 is the flag and bytes 4 and 5 are the big-endian opcode; the payload starts right
        // after the 20 header bytes.
        packets.push_back({byte(position + 3),
                           static_cast<std::uint16_t>(byte(position + 4) << 8 | byte(position + 5)),
                           bytes.substr(position + 20, length)});
        position += 20 + length;
    }
    return packets;
}

std::string from_hex(const std::string& hex) {
    std::string bytes;
    std::string digits;
    // Spaces, '|' and any other non-hex character are skipped, and an unpaired last digit is
    // dropped.
    for (char c : hex) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits.push_back(c);
            if (digits.size() == 2) {
                // Each pair of digits becomes one byte; "CD" gives 0xCD.
                bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
                digits.clear();
            }
        }
    }
    return bytes;
}

} // namespace job_output_test
