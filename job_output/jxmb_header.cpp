/*
 * Lays out the job header for each variant as a fixed sequence of packets appended through a
 * JxmbPacketBuilder. The builder keeps one running total and status across every append, and the
 * order of the calls below is the order of the packets in the output. Optional fields equal to the
 * absent marker are skipped. A refused date ends the build early with 1014, before finish can
 * report a size. The M2 header starts with a job-info block built in its own work area; the M1
 * header starts with a fixed lead packet and carries job-name and short-text attributes.
 */
#include "job_output/jxmb_builders.h"
#include "job_output/jxmb_date.h"
#include "job_output/jxmb_packet_builder.h"
#include "job_output/jxmb_result.h"
#include "job_output/jxmb_values.h"

#include <memory>
#include <new>

namespace {

using namespace jxmb_attribute;

// Packets that both variants' headers hold, each in its own place.
void add_attribute_46(JxmbPacketBuilder& packets) {
    // Attribute 46 carries the same three bytes whatever the set holds.
    static constexpr std::uint8_t fixed[] = {0x7B, 0x00, 0x00};
    packets.attribute(JXMBLib_MakeAttr24, attribute_46, [](std::uint8_t* value) {
        return JXMBLib_PutBytes(value, fixed, sizeof fixed);
    });
}

template <typename Set> void add_paper_source(JxmbPacketBuilder& packets, const Set& set) {
    // The paper-source packet is left out entirely when the code is the absent marker.
    if (set.paper_source_code != jxmb_absent16) {
        packets.attribute(JXMBLib_MakeAttr24, attribute_paper_source, [&set](std::uint8_t* value) {
            return JXMBLib_EncodeFlagByte(set.paper_source_code, value);
        });
    }
}

template <typename Set> void add_media_codes(JxmbPacketBuilder& packets, const Set& set) {
    if (set.media_code_1 != jxmb_absent16) {
        packets.attribute(JXMBLib_MakeAttr24, attribute_media_1, [&set](std::uint8_t* value) {
            return JXMBLib_EncodeMediaCode(set.media_code_1, value);
        });
    }
    // Unlike media 1, the media 2 packet is always added, carrying whatever media_code_2 holds.
    // The defaults give it its own value rather than the absent marker.
    packets.attribute(JXMBLib_MakeAttr24, attribute_media_2, [&set](std::uint8_t* value) {
        return JXMBLib_EncodeFlagWord(set.media_code_2, value);
    });
}

// The date attribute; false when the conversion refused the date.
template <typename Set, typename Encode>
bool add_date(JxmbPacketBuilder& packets, const Set& set, Encode encode) {
    // A date mode outside 1 to 3 means no date attribute at all. That is not an error, so the
    // build continues.
    if (set.date_mode != 1 && set.date_mode != 2 && set.date_mode != 3) {
        return true;
    }
    std::uint8_t date[jxmb_date_size];
    // The date is encoded into a local buffer before any packet is added, so a refused date
    // appends nothing.
    if (encode(set, date) != jxmb_result::done) {
        return false;
    }
    packets.attribute(JXMBLib_MakeAttr18, attribute_date, [&date](std::uint8_t* value) {
        return JXMBLib_PutBytes(value, date, sizeof date);
    });
    return true;
}

// The same fixed value 1 goes out under attribute 2007, once through each attribute maker passed
// in.
void add_fixed_2007(JxmbPacketBuilder& packets, JxmbPacketBuilder::MakeAttribute make) {
    packets.attribute(make, attribute_2007,
                      [](std::uint8_t* value) { return JXMBLib_PutU16(value, 0x0001); });
}

template <typename Set> void add_2015_and_2303(JxmbPacketBuilder& packets, const Set& set) {
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_2015, set.attr_2015);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_2303, set.attr_2303);
}

} // namespace

std::int32_t JXMBLib_BuildHeader(const JXMBAttrSet& set, std::uint8_t* output,
                                 std::uint32_t& size) noexcept {
    JxmbPacketBuilder packets(output, size);
    // The job-info block gets its own nothrow work area. On every return, the unique_ptr frees it.
    std::unique_ptr<std::uint8_t[]> job_info(new (std::nothrow)
                                                 std::uint8_t[jxmb_job_info_area_size]);
    if (!packets.ready() || !job_info) {
        return jxmb_result::no_memory;
    }
    // The block is written past the header slot first, because the packet header needs the block's
    // length. The header is then put in front, and header plus block are appended as one packet.
    const std::size_t block = JXMBLib_MakeJobInfo(set, job_info.get() + jxmb_packet_header_size);
    JXMBLib_PutPacketHeader(jxmb_opcode::job_info, static_cast<std::uint16_t>(block),
                            job_info.get());
    packets.append(job_info.get(), jxmb_packet_header_size + block);

    // The owner attribute is dropped only when the name is UCS-2 and its first two bytes are zero,
    // that is, an empty UCS-2 string. Other character sets always send it.
    const bool owner_empty_ucs2 =
        set.name_charset == jxmb_charset_ucs2 && set.owner_name[0] == 0 && set.owner_name[1] == 0;
    if (!owner_empty_ucs2) {
        packets.attribute(JXMBLib_MakeAttr18, attribute_owner,
                          [&set](std::uint8_t* value) { return JXMBLib_EncodeOwner(set, value); });
    }
    // This return skips finish, so size keeps the caller's value. That matches the 1014 contract
    // in jxmb_builders.h.
    if (!add_date(packets, set, JXMBLib_EncodeDate)) {
        return jxmb_result::bad_year;
    }
    // A zero attr_2007 counts as unset here, not the absent marker.
    if (set.attr_2007 != 0) {
        packets.attribute(JXMBLib_MakeAttr18, attribute_2007, [&set](std::uint8_t* value) {
            return JXMBLib_EncodeU16(set.attr_2007, value);
        });
    }
    // item_4011 is a 32-bit field, so it is compared with the 32-bit absent marker.
    if (set.item_4011 != jxmb_absent32) {
        packets.packet(
            [&set](std::uint8_t* out) { return JXMBLib_MakeOp29Word4011(set.item_4011, out); });
    }
    // The op20 and op23 packets are sent with four zero bytes in M2, and with set values in M1.
    packets.fixed(jxmb_opcode::op20, {0, 0, 0, 0});
    add_fixed_2007(packets, JXMBLib_MakeAttr21);
    packets.fixed(jxmb_opcode::op23, {0, 0, 0, 0});
    packets.attribute(JXMBLib_MakeAttr24, attribute_document,
                      [&set](std::uint8_t* value) { return JXMBLib_EncodeDocument(set, value); });
    add_attribute_46(packets);
    add_fixed_2007(packets, JXMBLib_MakeAttr24);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_print_mode, set.print_mode);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_media_flag, set.media_flag_code);
    add_paper_source(packets, set);
    add_media_codes(packets, set);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_option_mode, set.option_mode);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_2355, set.attr_2355);
    // Indexed items go out in the order 1, 2, 3, 7, 9, 4, not in index order. Each one is skipped
    // when absent, and only its low byte is sent.
    packets.indexed_item(1, set.item_1);
    packets.indexed_item(2, set.item_2);
    packets.indexed_item(3, set.item_3);
    packets.indexed_item(7, set.item_7);
    packets.indexed_item(9, set.item_9);
    packets.indexed_item(4, set.item_4);
    if (set.item_400b != jxmb_absent16) {
        packets.packet([&set](std::uint8_t* out) {
            // Only the low byte of item_400b is sent; item_4014 below is treated the same way.
            return JXMBLib_MakeOp29Byte400B(static_cast<std::uint8_t>(set.item_400b), out);
        });
    }
    if (set.item_4014 != jxmb_absent16) {
        packets.packet([&set](std::uint8_t* out) {
            return JXMBLib_MakeOp29Byte4014(static_cast<std::uint8_t>(set.item_4014), out);
        });
    }
    add_2015_and_2303(packets, set);
    // Hands back the running total, even when some packets did not fit, so a size-0 call learns
    // the space it needs.
    return packets.finish(size);
}

std::int32_t JXMBLib_BuildHeaderM1(const JXMBAttrSetM1& set, std::uint8_t* output,
                                   std::uint32_t& size) noexcept {
    JxmbPacketBuilder packets(output, size);
    if (!packets.ready()) {
        return jxmb_result::no_memory;
    }
    // M1 has no job-info block, so its header opens with this fixed lead packet instead.
    packets.fixed(jxmb_opcode::m1_lead, {0x00, 0x01, 0x11, 0x71, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
    // The job name follows its character set, as the owner does.
    packets.attribute(JXMBLib_MakeAttr18, attribute_job_name,
                      [&set](std::uint8_t* value) { return JXMBLib_EncodeName(set, value); });
    packets.attribute(JXMBLib_MakeAttr18, attribute_owner,
                      [&set](std::uint8_t* value) { return JXMBLib_EncodeOwner(set, value); });
    packets.attribute(JXMBLib_MakeAttr18, attribute_short_text, [&set](std::uint8_t* value) {
        return JXMBLib_EncodeShortString(set, value);
    });
    // As in M2, a refused date returns 1014 before finish, leaving size as the caller passed it.
    if (!add_date(packets, set, JXMBLib_EncodeDateM1)) {
        return jxmb_result::bad_year;
    }
    // Attribute 2004 is sent only when trailer_mode is exactly 1.
    if (set.trailer_mode == 1) {
        packets.attribute(JXMBLib_MakeAttr18, attribute_2004, [&set](std::uint8_t* value) {
            return JXMBLib_EncodeU16(set.attr_2004, value);
        });
    }
    packets.fixed(jxmb_opcode::op20, {0x00, 0x01, 0x15, 0x59});
    packets.fixed(jxmb_opcode::op23, {0x00, 0x01, 0x19, 0x41});
    packets.attribute(JXMBLib_MakeAttr24, attribute_document,
                      [&set](std::uint8_t* value) { return JXMBLib_EncodeDocument(set, value); });
    add_attribute_46(packets);
    add_paper_source(packets, set);
    add_media_codes(packets, set);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_print_mode, set.print_mode);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_media_flag, set.media_flag_code);
    packets.byte_attribute(JXMBLib_MakeAttr24, attribute_2218, set.attr_2218);
    // Attribute 2219 is added only when attr_2218 is 6, and then follows the 2218 byte attribute.
    if (set.attr_2218 == 6) {
        packets.attribute(JXMBLib_MakeAttr24, attribute_2219, [&set](std::uint8_t* value) {
            return JXMBLib_EncodeU32(set.attr_2219, value);
        });
    }
    // M1 interleaves items 13 and 6 between 3 and 7; the rest keep the M2 order.
    packets.indexed_item(1, set.item_1);
    packets.indexed_item(2, set.item_2);
    packets.indexed_item(3, set.item_3);
    packets.indexed_item(13, set.item_13);
    packets.indexed_item(6, set.item_6);
    packets.indexed_item(7, set.item_7);
    packets.indexed_item(9, set.item_9);
    packets.indexed_item(4, set.item_4);
    add_2015_and_2303(packets, set);
    // Here, unlike the M2 header, no separate work area can fail, so 102 comes only from the
    // builder not being ready.
    return packets.finish(size);
}
