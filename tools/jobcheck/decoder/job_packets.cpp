/*
 * Splits a job file into framed packets and checks them with a small state machine that moves
 * through header, data and trailer sections. check_packets builds a PacketWalker over the file and
 * a PacketCheck. run reads each frame's 20-byte header with read_frame, appends the packet, then
 * hands it to place. The first packet picks the M1 or M2 variant and its header slot table. Data
 * packets add their bytes to the stream, and header and trailer packets must fill the variant's
 * slot table in order. The first failed check writes one violation naming the packet index and
 * byte offset, and the walk stops there.
 */
#include "tools/jobcheck/decoder/job_packets.h"

#include "tools/jobcheck/decoder/packet_layout.h"
#include "tools/jobcheck/decoder/text_format.h"

#include <algorithm>
#include <array>

namespace jobcheck {

namespace {

// A data packet's flag is 0x02 when more data packets follow it. Every other packet, and the last
// data packet, carries 0x00.
constexpr std::uint8_t flag_last = 0x00;
constexpr std::uint8_t flag_more_data = 0x02;
// Every data payload begins with this byte. It is not copied into the stream.
constexpr std::uint8_t data_marker = 0x01;
// An item payload is four zero bytes, then a big-endian 16-bit sub-id at byte 4, then the value
// from byte 6. For sub-id 0x4006 the item index is byte 7.
constexpr std::size_t item_id_offset = 4;
constexpr std::size_t item_value_offset = 6;

// Accepts the contiguous run 0x11 through 0x1A (m1_start to data), plus the two opcodes outside
// it, 0x1D and 0x6B.
bool is_known_opcode(std::uint16_t code) {
    using namespace opcode;
    return (code >= m1_start && code <= data) || code == item || code == job_information;
}

// The walker only moves forward through these. It reaches done when the trailer end is placed, and
// any packet after that fails.
enum class Section { header, data, trailer, done };

// What identify reads from a packet for slot matching. The id and index stay 0 for opcodes that
// carry neither.
struct PacketIdentity {
    std::uint16_t opcode = 0;
    std::uint16_t id = 0;
    std::uint8_t index = 0;
};

// For opcodes other than attribute and item opcodes, the opcode alone decides. Attribute and item
// slots also compare the id, and item 0x4006 slots compare the index too. For example, an item
// packet with sub-id 0x4006 and index 7 fits the "item 7" slot but not "item 1".
bool matches(const PacketSlot& slot, const PacketIdentity& identity) {
    if (slot.opcode != identity.opcode) {
        return false;
    }
    if (!is_attribute_opcode(identity.opcode) && identity.opcode != opcode::item) {
        return true;
    }
    return slot.id == identity.id && (identity.id != indexed_item || slot.index == identity.index);
}

// Renders an identity for messages. For example, opcode 0x18 with id 2140 gives "op 0x18,
// attribute 2140".
std::string describe(const PacketIdentity& identity) {
    if (is_attribute_opcode(identity.opcode)) {
        return format_text("op 0x%02X, attribute %u", identity.opcode, identity.id);
    }
    if (identity.opcode == opcode::item) {
        if (identity.id == indexed_item) {
            return format_text("op 0x1D, item 0x4006 index %u", identity.index);
        }
        return format_text("op 0x1D, item 0x%04X", identity.id);
    }
    return format_text("op 0x%02X", identity.opcode);
}

// Goes through PacketIdentity so that slots and packets are described in the same words.
std::string describe(const PacketSlot& slot) {
    return describe(PacketIdentity{slot.opcode, slot.id, slot.index});
}

// Writes straight into the caller's PacketCheck through a reference. at_ is the file offset of the
// packet being read and index_ is its number, and every fail message names both.
class PacketWalker {
  public:
    PacketWalker(std::span<const std::uint8_t> file, PacketCheck& result)
        : file_(file), result_(result) {}

    void run() {
        // An empty file fails at once, before any variant is chosen.
        if (file_.empty()) {
            result_.violation = "the job file is empty";
            return;
        }
        // The stream can never exceed the file size, because it is a subset of the file's bytes.
        result_.stream.reserve(file_.size());
        while (at_ < file_.size()) {
            // Set before read_frame so that a framing failure names this packet's number.
            index_ = result_.packets.size();
            JobPacket packet;
            if (!read_frame(packet)) {
                return;
            }
            result_.packets.push_back(packet);
            // place receives the stored element rather than the local copy, so the summary it
            // writes is kept in result_.packets.
            if (!place(result_.packets.back())) {
                return;
            }
            // read_frame has already checked that the payload fits, so at_ never passes the file
            // end. The loop ends only when at_ lands exactly on it.
            at_ += packet_header_bytes + packet.payload.size;
        }
        // Reached only when every byte was framed. finish then judges whether the last section was
        // closed.
        finish();
    }

  private:
    std::string where(std::size_t index, std::size_t offset) const {
        return format_text("packet %zu at byte %zu: ", index, offset);
    }

    // Always returns false, so callers can return its result directly.
    bool fail(const std::string& reason) {
        result_.violation = where(index_, at_) + reason;
        return false;
    }

    // Blames an earlier packet, deriving its number from its position in result_.packets. packet
    // must therefore be an element of that vector.
    bool fail_packet(const JobPacket& packet, const std::string& reason) {
        result_.violation =
            where(static_cast<std::size_t>(&packet - result_.packets.data()), packet.offset) +
            reason;
        return false;
    }

    bool read_frame(JobPacket& packet) {
        const std::size_t left = file_.size() - at_;
        if (left < packet_header_bytes) {
            return fail(format_text("the job file ends inside a packet header, %zu of its %zu "
                                    "bytes",
                                    left, packet_header_bytes));
        }
        const std::uint8_t* header = file_.data() + at_;
        // When a previous packet exists, the message adds that a bad signature usually means the
        // previous packet's payload length was wrong.
        if (!std::equal(packet_signature.begin(), packet_signature.end(), header)) {
            std::string reason = "no packet signature CD CA 10 (found " +
                                 hex_bytes({header, packet_signature.size()}) + ")";
            if (!result_.packets.empty()) {
                reason += format_text(" where the previous packet's %zu payload bytes end; its "
                                      "payload length may be wrong",
                                      result_.packets.back().payload.size);
            }
            return fail(reason);
        }
        packet.offset = at_;
        packet.flag = header[3];
        packet.opcode = read_be16(header + packet_opcode_offset);
        const std::uint16_t payload_length = read_be16(header + packet_payload_length_offset);
        if (packet.flag != flag_last && packet.flag != flag_more_data) {
            return fail(format_text("flag 0x%02X; a packet's flag is 00 or 02", packet.flag));
        }
        if (!is_known_opcode(packet.opcode)) {
            return fail(format_text("unknown op 0x%04X", packet.opcode));
        }
        // Bytes 6 and 7 must be exactly 00 01.
        if (header[6] != 0x00 || header[7] != 0x01) {
            return fail(
                format_text("header bytes 6 and 7 are %02X %02X, not 00 01", header[6], header[7]));
        }
        // Bytes 10 through 19 are the ten reserved bytes, and each must be zero.
        for (std::size_t i = 10; i < packet_header_bytes; ++i) {
            if (header[i] != 0) {
                return fail(format_text("header byte %zu is 0x%02X, not zero", i, header[i]));
            }
        }
        // For example, with 30 bytes left and a payload length of 12, only 10 bytes follow the
        // header, so the frame fails.
        if (left - packet_header_bytes < payload_length) {
            return fail(format_text("a payload of %u bytes runs past the end of the file, %zu "
                                    "bytes on",
                                    payload_length, left - packet_header_bytes));
        }
        // The payload is recorded as a range into the file, not as a copy.
        packet.payload = ByteRange{at_ + packet_header_bytes, payload_length};
        return true;
    }

    bool place(JobPacket& packet) {
        // Only the first packet can set the variant and the header slot table.
        if (index_ == 0 && !choose_variant(packet)) {
            return false;
        }
        if (section_ == Section::done) {
            return fail("a packet after the trailer end (op 0x13), which ends the job");
        }
        // Data packets are routed before the flag check below, because they are the only packets
        // that may carry flag 02.
        if (packet.opcode == opcode::data) {
            return place_data(packet);
        }
        // A non-data packet after data packets closes the data section, so the last data packet
        // must have had flag 00.
        if (section_ == Section::data && last_data_flag_ == flag_more_data) {
            return fail_packet(result_.packets[last_data_index_],
                               "the last data packet has flag 02, which says more data follows");
        }
        if (packet.flag != flag_last) {
            return fail("flag 02 on a packet that carries no data");
        }
        // The trailer start can follow either the header or the data packets. Leaving the header
        // this way first requires that no required header slot is still unfilled. A second 0x19
        // inside the trailer skips this branch and fails in place_in_slots as repeated.
        if (packet.opcode == opcode::trailer_start && section_ != Section::trailer) {
            if (section_ == Section::header && !close_section("header")) {
                return false;
            }
            section_ = Section::trailer;
            slots_ = result_.variant == JobVariant::m2 ? m2_trailer_slots() : m1_trailer_slots();
            next_slot_ = 0;
        } else if (section_ == Section::data) {
            return fail(format_text("op 0x%02X after the data packets, where the trailer start "
                                    "(op 0x19) must come",
                                    packet.opcode));
        }
        if (!place_in_slots(packet)) {
            return false;
        }
        if (packet.opcode == opcode::trailer_end) {
            section_ = Section::done;
        }
        return true;
    }

    // Fails when the first packet is neither the job information packet (M2) nor the M1 start.
    bool choose_variant(const JobPacket& packet) {
        if (packet.opcode == opcode::job_information) {
            result_.variant = JobVariant::m2;
            slots_ = m2_header_slots();
            return true;
        }
        if (packet.opcode == opcode::m1_start) {
            result_.variant = JobVariant::m1;
            slots_ = m1_header_slots();
            return true;
        }
        return fail(format_text("the job begins with op 0x%02X; it begins with the job "
                                "information (op 0x6B), or op 0x11 in the M1 variant",
                                packet.opcode));
    }

    bool place_data(JobPacket& packet) {
        if (section_ == Section::trailer) {
            return fail("a data packet inside the trailer");
        }
        // The first data packet closes the header, so every required header slot must be filled by
        // then.
        if (section_ == Section::header && !close_section("header")) {
            return false;
        }
        // Flag 00 marks the last data packet, so any data packet after it fails.
        if (section_ == Section::data && last_data_flag_ == flag_last) {
            return fail(format_text("more data after packet %zu, whose flag 00 marks the last "
                                    "data packet",
                                    last_data_index_));
        }
        section_ = Section::data;
        const auto payload = bytes_in(file_, packet.payload);
        // The payload needs the 01 marker plus at least one data byte. For example, a 1-byte
        // payload fails here.
        if (payload.size() < 2) {
            return fail(
                format_text("a data packet of %zu payload bytes carries no data", payload.size()));
        }
        if (payload[0] != data_marker) {
            return fail(format_text("a data payload that begins with 0x%02X, not 01", payload[0]));
        }
        result_.stream.insert(result_.stream.end(), payload.begin() + 1, payload.end());
        // Recorded so that the next non-data packet can check that the data ended with flag 00.
        last_data_flag_ = packet.flag;
        last_data_index_ = index_;
        packet.summary = format_text("data, %zu bytes", payload.size() - 1);
        return true;
    }

    // Attribute packets need a 2-byte big-endian id. Item packets need four zero bytes plus a
    // sub-id, which is 6 bytes. Item 0x4006 needs 8 bytes, with the index in byte 7. For example,
    // a payload of 00 00 00 00 40 06 01 07 gives id 0x4006 and index 7.
    bool identify(const JobPacket& packet, PacketIdentity& identity) {
        const auto payload = bytes_in(file_, packet.payload);
        identity.opcode = packet.opcode;
        if (is_attribute_opcode(packet.opcode)) {
            if (payload.size() < 2) {
                return fail("an attribute packet without its attribute id");
            }
            identity.id = read_be16(payload.data());
        } else if (packet.opcode == opcode::item) {
            if (payload.size() < item_value_offset ||
                std::any_of(payload.begin(), payload.begin() + item_id_offset,
                            [](std::uint8_t byte) { return byte != 0; })) {
                return fail("an item packet whose payload does not begin with 00 00 00 00 and "
                            "a sub-id");
            }
            identity.id = read_be16(payload.data() + item_id_offset);
            if (identity.id == indexed_item) {
                if (payload.size() < item_value_offset + 2) {
                    return fail("an item 0x4006 packet without its item index");
                }
                identity.index = payload[item_value_offset + 1];
            }
        }
        return true;
    }

    // This relies on identify having checked the payload lengths, so the subspans stay inside the
    // payload. For item 0x4006 the value still begins at byte 6, so its second byte is the index.
    std::span<const std::uint8_t> value_of(const JobPacket& packet) const {
        const auto payload = bytes_in(file_, packet.payload);
        if (is_attribute_opcode(packet.opcode)) {
            return payload.subspan(2);
        }
        if (packet.opcode == opcode::item) {
            return payload.subspan(item_value_offset);
        }
        return payload;
    }

    // Called only while header or trailer packets are being placed.
    const char* section_name() const { return section_ == Section::header ? "header" : "trailer"; }

    // The search starts at next_slot_, so slots already used or passed are never filled again.
    // When nothing fits ahead, the earlier slots are checked to tell a repeated or out-of-order
    // packet apart from one that does not belong at all.
    bool place_in_slots(JobPacket& packet) {
        PacketIdentity identity;
        if (!identify(packet, identity)) {
            return false;
        }
        const auto fits = [&identity](const PacketSlot& slot) { return matches(slot, identity); };
        const auto found = std::find_if(slots_.begin() + static_cast<std::ptrdiff_t>(next_slot_),
                                        slots_.end(), fits);
        if (found == slots_.end()) {
            const bool earlier = std::any_of(
                slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(next_slot_), fits);
            return fail(
                describe(identity) +
                (earlier ? " repeated or out of order in the " : " does not belong in the ") +
                section_name());
        }
        // Skipped slots must be optional. For example, in the M2 header with next_slot_ at "owner"
        // (1), an attribute_15 id 2007 packet fits slot 6. Slots 1 to 4 are optional, but slot 5
        // (word_14) is required, so the packet fails as lacking the fixed word.
        for (auto slot = slots_.begin() + static_cast<std::ptrdiff_t>(next_slot_); slot != found;
             ++slot) {
            if (slot->required) {
                return fail(
                    format_text("the %s lacks its %s packet (", section_name(), slot->name) +
                    describe(*slot) + ") before " + describe(identity));
            }
        }
        std::string summary;
        std::string error;
        if (!check_packet_value(found->value, value_of(packet), summary, error)) {
            return fail(std::string(found->name) + " (" + describe(identity) + "): " + error);
        }
        packet.summary = std::string(found->name) + " (" + describe(identity) + "): " + summary;
        // Each slot is filled at most once, and slots are filled in table order.
        next_slot_ = static_cast<std::size_t>(found - slots_.begin()) + 1;
        return true;
    }

    // Every slot from next_slot_ to the end of the table must be optional for the section to
    // close.
    bool close_section(const char* name) {
        for (std::size_t slot = next_slot_; slot < slots_.size(); ++slot) {
            if (slots_[slot].required) {
                return fail(
                    format_text("the %s ends without its %s packet (", name, slots_[slot].name) +
                    describe(slots_[slot]) + ")");
            }
        }
        return true;
    }

    void finish() {
        // The offset in these messages is the file size, because the problem is where the file
        // ends.
        const std::string end = format_text("job file byte %zu: ", file_.size());
        switch (section_) {
        case Section::header:
            result_.violation = end + "the job file ends in the header, without a trailer";
            break;
        case Section::data:
            result_.violation = end + "the job file ends after the data packets, without a "
                                      "trailer (op 0x19 ... op 0x13)";
            break;
        case Section::trailer:
            result_.violation = end + "the job file ends inside the trailer, without its end "
                                      "packet (op 0x13)";
            break;
        case Section::done:
            break;
        }
    }

    std::span<const std::uint8_t> file_;
    PacketCheck& result_;
    std::size_t at_ = 0;
    std::size_t index_ = 0;
    Section section_ = Section::header;
    // Points into the static tables of packet_layout.cpp. It is replaced when the walk moves from
    // the header to the trailer.
    std::span<const PacketSlot> slots_;
    std::size_t next_slot_ = 0;
    // Read only while section_ is data, and place_data sets the section and this value together.
    std::uint8_t last_data_flag_ = flag_last;
    std::size_t last_data_index_ = 0;
};

} // namespace

// An empty violation in the result means the file kept every rule.
PacketCheck check_packets(std::span<const std::uint8_t> file) {
    PacketCheck result;
    PacketWalker(file, result).run();
    return result;
}

// Gives "unknown" for the unknown value and for any value the switch does not list.
const char* job_variant_name(JobVariant variant) {
    switch (variant) {
    case JobVariant::m1:
        return "M1";
    case JobVariant::m2:
        return "M2";
    case JobVariant::unknown:
        break;
    }
    return "unknown";
}

} // namespace jobcheck
