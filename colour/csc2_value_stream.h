#pragma once

#include "colour/device_table_format.h"
#include "colour/msb_bit_reader.h"

#include <cstdint>

// The difference-coded grid values of a compressed device table: one bit
// stream, most significant bit first, from entry offset 108 and continuous
// across channels. Each channel is 4096 values in grid node order: a raw first
// value, then one prefix-coded difference per further value.
//
// Bits are taken only from the 32-bit words that lie wholly inside the entry.
// A stream that needs more bits than those words hold is truncated or corrupt
// and fails, rather than decoding into a plausible-looking table.
class Csc2ValueStream {
  public:
    static constexpr std::uint32_t stream_offset = 108;

    // code_type is 6 or 8; the caller has checked it.
    Csc2ValueStream(const std::uint8_t* entry, std::uint32_t entry_size,
                    std::uint8_t code_type) noexcept;

    // Decodes the next channel. Values are computed modulo 65536.
    bool decode_channel(std::uint16_t (&values)[device_table::node_count]) noexcept;

  private:
    bool read_difference(std::int32_t& difference) noexcept;

    MsbBitReader bits_;
    std::uint8_t code_type_;
};
