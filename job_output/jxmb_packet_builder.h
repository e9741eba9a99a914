#pragma once

#include "job_output/jxmb_packets.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

// Makes the packets of a header or trailer one by one in a work area and
// appends each to the caller's output by the append rule.
class JxmbPacketBuilder {
  public:
    // JXMBLib_MakeAttr18, JXMBLib_MakeAttr21 or JXMBLib_MakeAttr24.
    using MakeAttribute = std::size_t (*)(std::uint16_t id, const std::uint8_t* value,
                                          std::size_t length, std::uint8_t* out) noexcept;

    JxmbPacketBuilder(std::uint8_t* output, std::uint32_t capacity) noexcept;

    // False when the work area could not be had; nothing can be built then.
    bool ready() const noexcept { return area_ != nullptr; }

    // A packet of fixed payload bytes.
    void fixed(std::uint16_t opcode, std::initializer_list<std::uint8_t> payload) noexcept;

    // An attribute packet whose value encode writes into a value area and
    // whose length it returns.
    template <typename Encode>
    void attribute(MakeAttribute make, std::uint16_t id, Encode encode) noexcept {
        std::uint8_t value[jxmb_packet_area_size];
        const std::size_t length = encode(value);
        append(make(id, value, length, area_.get()));
    }

    // A one-byte attribute (the field's low byte), when the field is present.
    void byte_attribute(MakeAttribute make, std::uint16_t id, std::uint16_t field) noexcept;

    // An item 0x4006 packet with the field's low byte, when it is present.
    void indexed_item(std::uint8_t index, std::uint16_t field) noexcept;

    // A packet that make writes into the work area and whose length it returns.
    template <typename Make> void packet(Make make) noexcept { append(make(area_.get())); }

    // A packet made elsewhere.
    void append(const std::uint8_t* packet, std::size_t length) noexcept;

    // The result of the build: the status of the last append; size := the total.
    std::int32_t finish(std::uint32_t& size) const noexcept;

  private:
    void append(std::size_t length) noexcept { append(area_.get(), length); }

    std::uint8_t* output_;
    std::uint32_t capacity_;
    std::uint32_t total_ = 0;
    std::int32_t status_ = 0;
    std::unique_ptr<std::uint8_t[]> area_;
};
