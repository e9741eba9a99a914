/*
 * Accumulates packets into a caller's buffer under the size protocol. JXMBLib_AppendPacket
 * advances a running total by every packet's length and copies a packet only while the whole of it
 * fits. JxmbPacketBuilder renders each packet into a nothrow scratch area, appends it, and keeps
 * the total and the latest status until finish reports them. A field equal to the absent marker
 * produces no packet.
 */
#include "job_output/jxmb_packet_builder.h"

#include "job_output/jxmb_builders.h"
#include "job_output/jxmb_result.h"

#include <new>

std::int32_t JXMBLib_AppendPacket(std::uint32_t capacity, const std::uint8_t* packet,
                                  std::size_t length, std::uint32_t& total,
                                  std::uint8_t* output) noexcept {
    // The end is computed in 64 bits so that total plus length cannot wrap before the comparison.
    // Example: with capacity 100, total 90 and length 20, the end is 110; nothing is copied, total
    // becomes 110 and the result is 103. Every later packet then also exceeds 100.
    const std::uint64_t end = std::uint64_t{total} + length;
    const bool fits = end <= capacity;
    if (fits && capacity != 0) {
        JXMBLib_PutBytes(output + total, packet, length);
    }
    total = static_cast<std::uint32_t>(end);
    return fits ? jxmb_result::done : jxmb_result::buffer_too_small;
}

JxmbPacketBuilder::JxmbPacketBuilder(std::uint8_t* output, std::uint32_t capacity) noexcept
    : output_(output), capacity_(capacity),
      area_(new (std::nothrow) std::uint8_t[jxmb_packet_area_size]) {}

void JxmbPacketBuilder::fixed(std::uint16_t opcode,
                              std::initializer_list<std::uint8_t> payload) noexcept {
    append(JXMBLib_MakePacket(opcode, payload.begin(), payload.size(), area_.get()));
}

void JxmbPacketBuilder::byte_attribute(MakeAttribute make, std::uint16_t id,
                                       std::uint16_t field) noexcept {
    // Only the low byte of the field is sent, so 0x0102 goes out as 0x02.
    if (field != jxmb_absent16) {
        const auto value = static_cast<std::uint8_t>(field);
        append(make(id, &value, 1, area_.get()));
    }
}

void JxmbPacketBuilder::indexed_item(std::uint8_t index, std::uint16_t field) noexcept {
    if (field != jxmb_absent16) {
        const auto value = static_cast<std::uint8_t>(field);
        append(JXMBLib_MakeOp29Indexed(index, &value, 1, area_.get()));
    }
}

// Because a failed append leaves the total past the capacity, every later append fails too. The
// last status is therefore 103 whenever any packet did not fit.
std::int32_t JxmbPacketBuilder::finish(std::uint32_t& size) const noexcept {
    size = total_;
    return status_;
}

void JxmbPacketBuilder::append(const std::uint8_t* packet, std::size_t length) noexcept {
    status_ = JXMBLib_AppendPacket(capacity_, packet, length, total_, output_);
}
