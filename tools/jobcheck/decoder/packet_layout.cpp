/*
 * Holds the four ordered slot tables that the packet walker matches header and trailer packets
 * against: one header and one trailer table for each of M1 and M2. Each row gives the opcode, the
 * attribute id or item sub-id, the item index, the value layout, whether the slot is required, and
 * the name used in messages. Row order is the order packets must come in. The walker only moves
 * forward through a table and may skip optional rows only, so reordering rows or changing a
 * required flag changes which files pass.
 */
#include "tools/jobcheck/decoder/packet_layout.h"

namespace jobcheck {

namespace {

using V = PacketValue;
using namespace opcode;

// The first row, the required job information, is what choose_variant keys on. Attribute 2007
// appears under opcodes 0x12, 0x15 and 0x18, and only the opcode tells these apart. The item
// 0x4006 rows are distinguished by index and must come in the order 1, 2, 3, 7, 9, 4.
constexpr PacketSlot m2_header[] = {
    {job_information, 0, 0, V::job_information, true, "job information"},
    {attribute_12, 6, 0, V::text, false, "owner"},
    {attribute_12, 9, 0, V::date_time, false, "date and time"},
    {attribute_12, 2007, 0, V::word, false, "attribute 2007"},
    {item, 0x4011, 0, V::item_long, false, "item 0x4011"},
    {word_14, 0, 0, V::zero_word, true, "fixed word"},
    {attribute_15, 2007, 0, V::fixed_0001, true, "attribute 2007"},
    {word_17, 0, 0, V::zero_word, true, "fixed word"},
    {attribute_18, 2140, 0, V::text, true, "document"},
    {attribute_18, 46, 0, V::fixed_7b0000, true, "attribute 46"},
    {attribute_18, 2007, 0, V::fixed_0001, true, "attribute 2007"},
    {attribute_18, 2042, 0, V::one_byte, false, "print mode"},
    {attribute_18, 2217, 0, V::one_byte, false, "media flag"},
    {attribute_18, 2158, 0, V::paper_source, false, "paper source"},
    {attribute_18, 2029, 0, V::media_code_1, false, "media code 1"},
    {attribute_18, 2214, 0, V::media_code_2, true, "media code 2"},
    {attribute_18, 2343, 0, V::one_byte, false, "option mode"},
    {attribute_18, 2355, 0, V::one_byte, false, "attribute 2355"},
    {item, indexed_item, 1, V::item_indexed, false, "item 1"},
    {item, indexed_item, 2, V::item_indexed, false, "item 2"},
    {item, indexed_item, 3, V::item_indexed, false, "item 3"},
    {item, indexed_item, 7, V::item_indexed, false, "item 7"},
    {item, indexed_item, 9, V::item_indexed, false, "item 9"},
    {item, indexed_item, 4, V::item_indexed, false, "item 4"},
    {item, 0x400B, 0, V::item_byte, false, "item 0x400B"},
    {item, 0x4014, 0, V::item_byte, false, "item 0x4014"},
    {attribute_18, 2015, 0, V::one_byte, false, "attribute 2015"},
    {attribute_18, 2303, 0, V::one_byte, false, "attribute 2303"},
};

// Unlike M2, ops 0x14 and 0x17 carry fixed non-zero words here. The job name, owner and short text
// are required.
constexpr PacketSlot m1_header[] = {
    {m1_start, 0, 0, V::m1_start, true, "M1 start"},
    {attribute_12, 4, 0, V::text, true, "job name"},
    {attribute_12, 6, 0, V::text, true, "owner"},
    {attribute_12, 8, 0, V::short_text, true, "short text"},
    {attribute_12, 9, 0, V::date_time, false, "date and time"},
    {attribute_12, 2004, 0, V::word, false, "attribute 2004"},
    {word_14, 0, 0, V::m1_word_14, true, "fixed word"},
    {word_17, 0, 0, V::m1_word_17, true, "fixed word"},
    {attribute_18, 2140, 0, V::text, true, "document"},
    {attribute_18, 46, 0, V::fixed_7b0000, true, "attribute 46"},
    {attribute_18, 2158, 0, V::paper_source, false, "paper source"},
    {attribute_18, 2029, 0, V::media_code_1, false, "media code 1"},
    {attribute_18, 2214, 0, V::media_code_2, true, "media code 2"},
    {attribute_18, 2042, 0, V::one_byte, false, "print mode"},
    {attribute_18, 2217, 0, V::one_byte, false, "media flag"},
    {attribute_18, 2218, 0, V::one_byte, false, "attribute 2218"},
    {attribute_18, 2219, 0, V::long_word, false, "attribute 2219"},
    {item, indexed_item, 1, V::item_indexed, false, "item 1"},
    {item, indexed_item, 2, V::item_indexed, false, "item 2"},
    {item, indexed_item, 3, V::item_indexed, false, "item 3"},
    {item, indexed_item, 13, V::item_indexed, false, "item 13"},
    {item, indexed_item, 6, V::item_indexed, false, "item 6"},
    {item, indexed_item, 7, V::item_indexed, false, "item 7"},
    {item, indexed_item, 9, V::item_indexed, false, "item 9"},
    {item, indexed_item, 4, V::item_indexed, false, "item 4"},
    {attribute_18, 2015, 0, V::one_byte, false, "attribute 2015"},
    {attribute_18, 2303, 0, V::one_byte, false, "attribute 2303"},
};

// The trailer start and the empty 0x16 packet are required. Two optional 32-bit attributes may
// follow, and then the trailer end, which ends the job.
constexpr PacketSlot m2_trailer[] = {
    {trailer_start, 0, 0, V::empty, true, "trailer start"},
    {empty_16, 0, 0, V::empty, true, "empty packet"},
    {attribute_12, 275, 0, V::long_word, false, "attribute 275"},
    {attribute_12, 2006, 0, V::long_word, false, "attribute 2006"},
    {trailer_end, 0, 0, V::trailer_end, true, "trailer end"},
};

// The same as the M2 trailer, except for a single optional 16-bit attribute 2004.
constexpr PacketSlot m1_trailer[] = {
    {trailer_start, 0, 0, V::empty, true, "trailer start"},
    {empty_16, 0, 0, V::empty, true, "empty packet"},
    {attribute_12, 2004, 0, V::word, false, "attribute 2004"},
    {trailer_end, 0, 0, V::trailer_end, true, "trailer end"},
};

} // namespace

// Packets with these opcodes carry a 2-byte attribute id in front of their value.
bool is_attribute_opcode(std::uint16_t code) {
    return code == attribute_12 || code == attribute_15 || code == attribute_18;
}

// Each span refers to a static array, so it stays valid for the whole program, and the walker
// keeps it.
std::span<const PacketSlot> m2_header_slots() {
    return m2_header;
}
std::span<const PacketSlot> m1_header_slots() {
    return m1_header;
}
std::span<const PacketSlot> m2_trailer_slots() {
    return m2_trailer;
}
std::span<const PacketSlot> m1_trailer_slots() {
    return m1_trailer;
}

} // namespace jobcheck
