/*
 * Builds job files byte by byte. job_packet frames every payload in the fixed 20-byte header, and
 * attribute_packet, item_packet and data_packets shape their payloads before handing them to it.
 * device_job_file joins device_job_header, the stream's data_packets and device_job_trailer in
 * that order. fresh_m1_header and m1_trailer are a separate pair. Every opcode, id, tag and length
 * goes through append_be16.
 */
#include "tests/support/jobcheck/job_file_builder.h"

#include "tools/format_writers/colour_tables/table_bytes.h"

#include <algorithm>

namespace test_support {

namespace {

using colour_tables::put_be16;

void append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more) {
    const std::size_t at = bytes.size();
    bytes.resize(at + more.size());
    std::copy(more.begin(), more.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// put_be16 writes into bytes that already exist, so the vector grows by two first and the value
// lands in its last two positions; for example, 0x1234 becomes 12 34.
void append_be16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.resize(bytes.size() + 2);
    put_be16(bytes, bytes.size() - 2, value);
}

// 2024-05-01 10:20:30, a Wednesday: 7E 85 0B 00 0A 14 75 30.
const std::vector<std::uint8_t> sample_date{0x7E, 0x85, 0x0B, 0x00, 0x0A, 0x14, 0x75, 0x30};

// One entry of the job-information packet: the tag, the value length, then the value. For example,
// tag 0x00F0 with value 01 gives 00 F0 00 01 01.
std::vector<std::uint8_t> information_entry(std::uint16_t tag,
                                            const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> entry;
    append_be16(entry, tag);
    append_be16(entry, static_cast<std::uint16_t>(value.size()));
    append(entry, value);
    return entry;
}

// Item 0x4006 carrying 01, the index and the value. For example, indexed_item(1, 0x10) gives the
// payload 00 00 00 00 40 06 01 01 10.
std::vector<std::uint8_t> indexed_item(std::uint8_t index, std::uint8_t value) {
    return item_packet(0x4006, {0x01, index, value});
}

} // namespace

std::vector<std::uint8_t> job_packet(std::uint16_t opcode, const std::vector<std::uint8_t>& payload,
                                     std::uint8_t flag) {
    std::vector<std::uint8_t> packet{0xCD, 0xCA, 0x10, flag};
    append_be16(packet, opcode);
    packet.push_back(0x00);
    packet.push_back(0x01);
    // The payload length is cast to 16 bits; data_packets keeps each payload at 65535 bytes or
    // fewer.
    append_be16(packet, static_cast<std::uint16_t>(payload.size()));
    // The header is 10 bytes at this point. Padding it to 20 adds the ten zero bytes, so the
    // payload always starts at offset 20.
    packet.resize(20, 0x00);
    append(packet, payload);
    return packet;
}

std::vector<std::uint8_t> attribute_packet(std::uint16_t opcode, std::uint16_t id,
                                           const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> payload;
    append_be16(payload, id);
    append(payload, value);
    return job_packet(opcode, payload);
}

std::vector<std::uint8_t> item_packet(std::uint16_t sub_id,
                                      const std::vector<std::uint8_t>& value) {
    // Four zero bytes lead the payload, so the sub-id sits at offsets 4 and 5.
    std::vector<std::uint8_t> payload(4, 0x00);
    append_be16(payload, sub_id);
    append(payload, value);
    return job_packet(0x1D, payload);
}

std::vector<std::uint8_t> text_value(std::uint16_t charset, std::string_view text) {
    std::vector<std::uint8_t> value;
    append_be16(value, charset);
    // An empty text, as fresh_m1_header uses, gives only the character set and a 00 length byte.
    value.push_back(static_cast<std::uint8_t>(text.size()));
    value.insert(value.end(), text.begin(), text.end());
    return value;
}

std::vector<std::uint8_t> data_packets(const std::vector<std::uint8_t>& stream) {
    // 65534 data bytes plus the 01 lead make a 65535-byte payload, the most the 16-bit length
    // holds. A 70000-byte stream splits into pieces of 65534 and 4466 bytes.
    constexpr std::size_t piece = 65534;
    std::vector<std::uint8_t> packets;
    // An empty stream runs no iteration and yields no data packets at all.
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::size_t size = std::min(piece, stream.size() - at);
        std::vector<std::uint8_t> payload(size + 1, 0x01);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), size, payload.begin() + 1);
        // at + size < stream.size() holds for every piece but the last, so only the last piece
        // gets flag 00.
        append(packets, job_packet(0x1A, payload, at + size < stream.size() ? 0x02 : 0x00));
    }
    return packets;
}

std::vector<std::uint8_t> device_job_header() {
    // Identity layout: 0x5A in bytes 0-15, zeros in 16-31, the eight letters of HOSTNAME with no
    // terminator at 32 and again at 48, and zeros after each copy.
    std::vector<std::uint8_t> identity(64, 0x00);
    std::fill_n(identity.begin(), 16, 0x5A);
    std::copy_n("HOSTNAME", 8, identity.begin() + 32);
    std::copy_n("HOSTNAME", 8, identity.begin() + 48);
    // The information payload leads with 00 04, and four entries follow it.
    std::vector<std::uint8_t> information{0x00, 0x04};
    append(information, information_entry(0x00F0, {0x01}));
    append(information, information_entry(0x0130, {0x02, 0x00, 0x00}));
    append(information, information_entry(0x0004, text_value(3, "TK2200")));
    append(information, information_entry(0x0118, identity));

    std::vector<std::uint8_t> header = job_packet(0x6B, information);
    append(header, attribute_packet(0x12, 6, text_value(3, "TK2200 owner")));
    append(header, attribute_packet(0x12, 9, sample_date));
    append(header, item_packet(0x4011, {0x12, 0x34, 0x56, 0x78}));
    append(header, job_packet(0x14, {0, 0, 0, 0}));
    append(header, attribute_packet(0x15, 2007, {0x00, 0x01}));
    append(header, job_packet(0x17, {0, 0, 0, 0}));
    append(header, attribute_packet(0x18, 2140, text_value(3, "TK2200")));
    append(header, attribute_packet(0x18, 46, {0x7B, 0x00, 0x00}));
    append(header, attribute_packet(0x18, 2007, {0x00, 0x01}));
    append(header, attribute_packet(0x18, 2042, {0x03}));
    append(header, attribute_packet(0x18, 2217, {0x01}));
    append(header, attribute_packet(0x18, 2158, {0x01, 201, 0x00, 0x00}));
    append(header,
           attribute_packet(0x18, 2029, {0x05, 0xFE, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}));
    append(header, attribute_packet(0x18, 2214, {0x01, 0x00, 0x07}));
    append(header, attribute_packet(0x18, 2343, {0x03}));
    append(header, indexed_item(1, 0x10));
    append(header, indexed_item(2, 0x11));
    append(header, indexed_item(3, 0x12));
    append(header, indexed_item(9, 0x13));
    // Item 4's value 19 is the same byte as item 9's 0x13.
    append(header, indexed_item(4, 19));
    return header;
}

std::vector<std::uint8_t> device_job_trailer() {
    std::vector<std::uint8_t> trailer = job_packet(0x19, {});
    append(trailer, job_packet(0x16, {}));
    append(trailer, attribute_packet(0x12, 275, {0x00, 0x00, 0x00, 0x01}));
    append(trailer, job_packet(0x13, {0x00}));
    return trailer;
}

// The data packets sit between the header and the trailer. An empty stream gives the header
// followed directly by the trailer.
std::vector<std::uint8_t> device_job_file(const std::vector<std::uint8_t>& stream) {
    std::vector<std::uint8_t> file = device_job_header();
    append(file, data_packets(stream));
    append(file, device_job_trailer());
    return file;
}

// This header opens with op 0x11, where device_job_header opens with the 0x6B information packet.
// Its owner and document texts are empty, and it shares sample_date with device_job_header.
std::vector<std::uint8_t> fresh_m1_header() {
    std::vector<std::uint8_t> header =
        job_packet(0x11, {0x00, 0x01, 0x11, 0x71, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
    append(header, attribute_packet(0x12, 4, text_value(3, "")));
    append(header, attribute_packet(0x12, 6, text_value(3, "")));
    append(header, attribute_packet(0x12, 8, {0x00}));
    append(header, attribute_packet(0x12, 9, sample_date));
    append(header, job_packet(0x14, {0x00, 0x01, 0x15, 0x59}));
    append(header, job_packet(0x17, {0x00, 0x01, 0x19, 0x41}));
    append(header, attribute_packet(0x18, 2140, text_value(3, "")));
    append(header, attribute_packet(0x18, 46, {0x7B, 0x00, 0x00}));
    append(header, attribute_packet(0x18, 2214, {0x01, 0xFF, 0xFE}));
    return header;
}

// Matches device_job_trailer except that it has no attribute 275.
std::vector<std::uint8_t> m1_trailer() {
    std::vector<std::uint8_t> trailer = job_packet(0x19, {});
    append(trailer, job_packet(0x16, {}));
    append(trailer, job_packet(0x13, {0x00}));
    return trailer;
}

} // namespace test_support
