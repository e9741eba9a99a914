#pragma once

#include <cstdint>
#include <span>

// PackBits of count bytes of data into output; returns the number of bytes
// written, or -1 (nothing written) when output cannot hold what count bytes
// may take.
std::int32_t compress_raster_row(const std::uint8_t* data, std::int32_t count,
                                 std::span<std::uint8_t> output) noexcept;
