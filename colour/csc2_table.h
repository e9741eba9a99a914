#pragma once

#include "colour/device_table_format.h"

#include <cstdint>

// A compressed device table as the media database stores it: "csc2", a
// version ("0011" for 10-bit values, "0012" for 16-bit values), the channel
// counts, the grid coordinates, the difference-coded value stream and a
// trailer with the table id.
enum class Csc2Classification { plain, valid, invalid };

struct Csc2TableInfo {
    const std::uint8_t* entry;
    std::uint32_t entry_size;
    DeviceTableKind kind;
    std::uint8_t output_count;
    std::uint8_t code_type;
    std::uint8_t table_id;
    std::uint8_t flag_byte;
    std::uint32_t trailer_value;
    std::uint32_t block_count;
    std::uint32_t expanded_size;
    // Channels held by the value stream: with the flag byte set, at most eight,
    // all placed in block 0.
    std::uint32_t decoded_channels;
    DeviceTableCurve curve;
};

// The expansion kind of a table id; DeviceTableKind::none for unknown ids.
DeviceTableKind csc2_table_kind(std::uint8_t table_id) noexcept;

// Tells a plain table from a compressed one. A compressed table is valid only
// when its expansion into a buffer of info.expanded_size bytes cannot fail:
// header, trailer, id, coordinates and the whole value stream are checked
// here, so a caller that learns a size never meets a failing fill.
Csc2Classification classify_csc2_table(const std::uint8_t* entry, std::uint32_t entry_size,
                                       Csc2TableInfo& info) noexcept;
