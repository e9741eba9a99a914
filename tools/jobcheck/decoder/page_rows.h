#pragma once

#include "tools/jobcheck/decoder/command_stream.h"

#include <cstdint>
#include <vector>

namespace jobcheck {

// A row of the page with its planes decoded: three planes for colour pages
// (red, green, blue), one for grey and 1-bit pages.
struct PageRow {
    std::uint64_t y = 0;
    std::vector<std::vector<std::uint8_t>> planes;
};

// The decoded bytes of one plane; empty when its PackBits data is cut short.
std::vector<std::uint8_t> decode_plane(const DecodedStream& stream, ByteRange plane);

// Every row the page sent, decoded, in page order; rows skipped between them
// are absent (their y values are missing).
std::vector<PageRow> decode_page_rows(const DecodedStream& stream);

} // namespace jobcheck
