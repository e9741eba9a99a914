#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace jobcheck {

// PackBits as the raster rows carry it: a header byte h of 0..127 is followed
// by h + 1 literal bytes; h of 0x81..0xFF (-127..-1) by one byte repeated
// 1 - h times; 0x80 (-128) is a record of its own that stands for nothing.

// The number of bytes the data decodes to, or nothing when its last record is
// cut short (a literal with fewer bytes than its header says, or a repeat
// without its byte).
std::optional<std::size_t> packbits_decoded_size(std::span<const std::uint8_t> data);

// Decodes data that packbits_decoded_size accepted into out, which holds
// exactly that many bytes.
void packbits_decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

} // namespace jobcheck
