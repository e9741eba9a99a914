/*
 * Writes the job-attribute format's packets into caller-supplied buffers, and each function
 * returns the number of bytes it wrote so callers can chain writes by adding that count to their
 * offset. Every packet starts with JXMBLib_PutPacketHeader. The attribute makers share
 * make_attribute and the item makers share make_item; data packets then set their own flag byte.
 * The job-information block is a counted list of tag-and-length entries, and jxmb_job_info_size
 * must match JXMBLib_MakeJobInfo entry for entry, because the validation's size limit is checked
 * against it.
 */
#include "job_output/jxmb_packets.h"

#include "job_output/jxmb_text.h"
#include "job_output/jxmb_values.h"

#include <cstring>

namespace {

// Sub-ids written after the four zero bytes of an item packet; 0x4006 is the only one that carries
// a lead (01 and an index).
constexpr std::uint16_t item_indexed = 0x4006;
constexpr std::uint16_t item_400b = 0x400B;
constexpr std::uint16_t item_4014 = 0x4014;
constexpr std::uint16_t item_4011 = 0x4011;

constexpr std::size_t entry_header_size = 4; // tag and length, BE16 each
constexpr std::size_t item_size = 10;        // item_a, item_b, item_c
constexpr std::size_t identity_size = 64;

// The payload is the attribute id BE16 followed by the value, so its declared length is length +
// 2; a 4-byte value gives a 26-byte packet (20 header, 2 id, 4 value).
std::size_t make_attribute(std::uint16_t opcode, std::uint16_t attribute, const std::uint8_t* value,
                           std::size_t length, std::uint8_t* out) {
    std::size_t written =
        JXMBLib_PutPacketHeader(opcode, static_cast<std::uint16_t>(length + 2), out);
    written += JXMBLib_PutU16(out + written, attribute);
    return written + JXMBLib_PutBytes(out + written, value, length);
}

// An item packet: 00 00 00 00, the sub-id, then the lead bytes (if any) and
// the value.
std::size_t make_item(std::uint16_t sub_id, const std::uint8_t* lead, std::size_t lead_length,
                      const std::uint8_t* value, std::size_t length, std::uint8_t* out) {
    // Six bytes come before the lead: four zeros and the sub-id. A one-byte item such as 0x400B
    // has payload 7 and makes a 27-byte packet; the four-byte word of 0x4011 gives 30.
    const std::size_t payload = 6 + lead_length + length;
    std::size_t written =
        JXMBLib_PutPacketHeader(jxmb_opcode::item, static_cast<std::uint16_t>(payload), out);
    written += JXMBLib_PutU32(out + written, 0);
    written += JXMBLib_PutU16(out + written, sub_id);
    written += JXMBLib_PutBytes(out + written, lead, lead_length);
    return written + JXMBLib_PutBytes(out + written, value, length);
}

// A 16-bit field holding jxmb_absent16 is left out of both the job-information block and its size.
bool present(std::uint16_t field) {
    return field != jxmb_absent16;
}

std::size_t put_entry_header(std::uint16_t tag, std::size_t length, std::uint8_t* out) {
    const std::size_t written = JXMBLib_PutU16(out, tag);
    return written + JXMBLib_PutU16(out + written, static_cast<std::uint16_t>(length));
}

// An entry whose value encode writes after the entry header.
template <typename Encode>
std::size_t put_encoded_entry(std::uint16_t tag, std::uint8_t* out, Encode encode) {
    // The value is written first, past the header's offset, so that its length is known; the
    // header is then filled in before it, and the return counts both.
    const std::size_t length = encode(out + entry_header_size);
    return put_entry_header(tag, length, out) + length;
}

std::size_t put_byte_entry(std::uint16_t tag, std::uint16_t field, std::uint8_t* out) {
    const std::size_t written = put_entry_header(tag, 1, out);
    return written + JXMBLib_PutU8(out + written, static_cast<std::uint8_t>(field));
}

} // namespace

std::size_t JXMBLib_PutU8(std::uint8_t* out, std::uint8_t value) noexcept {
    out[0] = value;
    return 1;
}

std::size_t JXMBLib_PutU16(std::uint8_t* out, std::uint16_t value) noexcept {
    out[0] = static_cast<std::uint8_t>(value >> 8);
    out[1] = static_cast<std::uint8_t>(value);
    return 2;
}

std::size_t JXMBLib_PutU32(std::uint8_t* out, std::uint32_t value) noexcept {
    JXMBLib_PutU16(out, static_cast<std::uint16_t>(value >> 16));
    JXMBLib_PutU16(out + 2, static_cast<std::uint16_t>(value));
    return 4;
}

std::size_t JXMBLib_PutBytes(std::uint8_t* out, const std::uint8_t* bytes,
                             std::size_t length) noexcept {
    // The guard keeps memcpy from ever seeing a null pointer, which make_item's callers pass
    // together with a zero lead length.
    if (length > 0) {
        std::memcpy(out, bytes, length);
    }
    return length;
}

std::size_t JXMBLib_PutPacketHeader(std::uint16_t opcode, std::uint16_t payload_length,
                                    std::uint8_t* out) noexcept {
    // Byte 3 is the flag, written as 00 here; JXMBLib_MakeDataPacket overwrites it afterwards.
    const std::uint8_t lead[] = {0xCD, 0xCA, 0x10, 0x00};
    std::size_t written = JXMBLib_PutBytes(out, lead, sizeof lead);
    written += JXMBLib_PutU16(out + written, opcode);
    written += JXMBLib_PutU16(out + written, 0x0001);
    written += JXMBLib_PutU16(out + written, payload_length);
    // Ten bytes are written before this point, so the rest of the 20-byte header is zeroed and the
    // return is always jxmb_packet_header_size.
    std::memset(out + written, 0, jxmb_packet_header_size - written);
    return jxmb_packet_header_size;
}

std::size_t JXMBLib_MakePacket(std::uint16_t opcode, const std::uint8_t* payload,
                               std::size_t length, std::uint8_t* out) noexcept {
    const std::size_t written =
        JXMBLib_PutPacketHeader(opcode, static_cast<std::uint16_t>(length), out);
    return written + JXMBLib_PutBytes(out + written, payload, length);
}

std::size_t JXMBLib_MakeAttr18(std::uint16_t attribute, const std::uint8_t* value,
                               std::size_t length, std::uint8_t* out) noexcept {
    return make_attribute(jxmb_opcode::attribute, attribute, value, length, out);
}

std::size_t JXMBLib_MakeAttr21(std::uint16_t attribute, const std::uint8_t* value,
                               std::size_t length, std::uint8_t* out) noexcept {
    return make_attribute(jxmb_opcode::attribute_21, attribute, value, length, out);
}

std::size_t JXMBLib_MakeAttr24(std::uint16_t attribute, const std::uint8_t* value,
                               std::size_t length, std::uint8_t* out) noexcept {
    return make_attribute(jxmb_opcode::attribute_24, attribute, value, length, out);
}

std::size_t JXMBLib_MakeOp29Indexed(std::uint8_t index, const std::uint8_t* value,
                                    std::size_t length, std::uint8_t* out) noexcept {
    const std::uint8_t lead[] = {0x01, index};
    return make_item(item_indexed, lead, sizeof lead, value, length, out);
}

std::size_t JXMBLib_MakeOp29Byte400B(std::uint8_t value, std::uint8_t* out) noexcept {
    return make_item(item_400b, nullptr, 0, &value, 1, out);
}

std::size_t JXMBLib_MakeOp29Byte4014(std::uint8_t value, std::uint8_t* out) noexcept {
    return make_item(item_4014, nullptr, 0, &value, 1, out);
}

std::size_t JXMBLib_MakeOp29Word4011(std::uint32_t value, std::uint8_t* out) noexcept {
    std::uint8_t word[4];
    JXMBLib_PutU32(word, value);
    return make_item(item_4011, nullptr, 0, word, sizeof word, out);
}

std::size_t JXMBLib_MakeDataPacket(const std::uint8_t* data, std::size_t length, bool more,
                                   std::uint8_t* out) noexcept {
    // The payload is the 01 byte plus the data, hence length + 1; with jxmb_max_data_length bytes
    // of data this is 65535, the largest BE16.
    std::size_t written =
        JXMBLib_PutPacketHeader(jxmb_opcode::data, static_cast<std::uint16_t>(length + 1), out);
    // Sets the header's flag byte to 02 when more data packets follow; otherwise it stays 00.
    out[3] = more ? 0x02 : 0x00;
    written += JXMBLib_PutU8(out + written, 0x01);
    return written + JXMBLib_PutBytes(out + written, data, length);
}

std::size_t jxmb_job_info_size(const JXMBAttrSet& set) noexcept {
    // Mirrors JXMBLib_MakeJobInfo: the count, then the name entry (header, charset BE16, length
    // byte, text). An 8-bit name of 5 bytes with no optional entries gives 2 + 4 + 3 + 5 = 14; an
    // item list of 3 items adds 4 + 3 + 30 = 37.
    std::size_t size = 2 + entry_header_size + 3 +
                       jxmb_text_length(set.name_charset, set.job_name, sizeof set.job_name);
    if (present(set.info_00f0)) {
        size += entry_header_size + 1;
    }
    if (present(set.item_list_lead)) {
        size += entry_header_size + 3 + item_size * set.item_count;
    }
    if (present(set.info_000d)) {
        size += entry_header_size + 1;
    }
    if (set.identity_present == 1) {
        size += entry_header_size + identity_size;
    }
    return size;
}

std::size_t JXMBLib_MakeJobInfo(const JXMBAttrSet& set, std::uint8_t* out) noexcept {
    // Each present() is a bool promoted to 0 or 1; the leading 1 stands for the name entry, which
    // is always written.
    const std::uint16_t count = 1 + present(set.info_00f0) + present(set.item_list_lead) +
                                present(set.info_000d) + (set.identity_present == 1);
    std::size_t written = JXMBLib_PutU16(out, count);
    if (present(set.info_00f0)) {
        written += put_byte_entry(0x00F0, set.info_00f0, out + written);
    }
    if (present(set.item_list_lead)) {
        written += put_encoded_entry(0x0130, out + written, [&set](std::uint8_t* value) {
            return JXMBLib_EncodeItemList(set, value);
        });
    }
    written += put_encoded_entry(0x0004, out + written, [&set](std::uint8_t* value) {
        return JXMBLib_EncodeName(set, value);
    });
    if (present(set.info_000d)) {
        written += put_byte_entry(0x000D, set.info_000d, out + written);
    }
    if (set.identity_present == 1) {
        // The identity entry copies exactly 64 bytes of identity_block, and only when
        // identity_present is exactly 1.
        written += put_entry_header(0x0118, identity_size, out + written);
        written += JXMBLib_PutBytes(out + written, set.identity_block, identity_size);
    }
    return written;
}
