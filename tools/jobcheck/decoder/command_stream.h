#pragma once

#include "tools/jobcheck/decoder/byte_range.h"
#include "tools/jobcheck/decoder/escape_reader.h"
#include "tools/jobcheck/decoder/job_language.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jobcheck {

// The pixel forms a configure-image-data command can set up.
enum class RasterFormat : std::uint8_t {
    colour, // three planes (V, V, W) of one byte per pixel
    grey,   // one plane (W) of one byte per pixel
    one_bit // one plane (W) of one bit per pixel, most significant bit first, 1 = ink
};

// A row that was sent: its place on the page (rows skipped before it count)
// and its PackBits planes in the stream.
struct RasterRow {
    std::uint64_t y = 0;
    std::uint8_t plane_count = 0;
    std::array<ByteRange, 3> planes{};
};

struct DecodedPage {
    std::vector<std::uint8_t> image_format; // the configure-image-data bytes
    RasterFormat format = RasterFormat::colour;
    std::int64_t resolution_x = 0;
    std::int64_t resolution_y = 0;
    std::int64_t cursor_x = 0;
    std::int64_t cursor_y = 0;
    std::size_t row_bytes = 0; // decoded bytes of every plane; 0 until the first row
    std::uint64_t height = 0;  // rows down to the last row sent, skipped rows included
    std::uint64_t skipped_rows = 0;
    bool ends_with_reset = false; // the page ended with ESC E instead of ESC $E
    std::vector<RasterRow> rows;
};

// A command stream taken apart: the job-language header, the commands (row
// commands aside) in their order, the embedded table blocks and the page.
struct DecodedStream {
    std::vector<std::uint8_t> bytes;
    std::vector<JobLanguageVariable> job_language;
    std::vector<EscapeCommand> commands;
    std::vector<ByteRange> table_blocks;
    DecodedPage page;
    // The first rule the stream breaks, empty when it keeps them all. What was
    // decoded before it stays in the fields above.
    std::string violation;
};

// Decodes and checks one page's command stream: universal exit, job-language
// header, ESC%0A, ESC E, up to six table blocks, ESC&a1N, configure image
// data, resolution, cursor position, raster start, compression method 2, the
// rows (each plane PackBits-decoded to the width of every other plane, skip
// counts only directly before a row, at most 5,000,000 rows down the page),
// raster end, page end, universal exit.
DecodedStream decode_stream(std::vector<std::uint8_t> bytes);

} // namespace jobcheck
