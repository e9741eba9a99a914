#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// Hand-written streams of one small page each, with the rows they carry.

// Colour: two table blocks (the first block given; the sample block holds
// ESC, a universal exit and "@PJL" to show that blocks are framed by their
// length), resolution ESC*t600R, a row at 0, three skipped rows, a row at 4;
// every plane decodes to 5 bytes.
std::vector<std::uint8_t> sample_table_block();
std::vector<std::uint8_t>
sample_colour_stream(const std::vector<std::uint8_t>& first_block = sample_table_block());

// A table block of 70000 bytes, longer than one data packet and than 65535.
std::vector<std::uint8_t> long_table_block();
// Decoded planes (red, green, blue) of the rows at 0 and at 4.
std::vector<std::vector<std::uint8_t>> sample_colour_row_0();
std::vector<std::vector<std::uint8_t>> sample_colour_row_4();

// Grey: CUSTOM paper 420 x 594 mm, a margin of -7, no table blocks, rows of
// 4 bytes at 0 and 1, one skipped row, a row at 3.
std::vector<std::uint8_t> sample_grey_stream();
std::vector<std::vector<std::uint8_t>> sample_grey_rows();

// 1-bit: resolutions 1200 x 2400 (ESC$r1200X ESC$r2400Y), rows of 3 bytes
// each sent twice (rows 0 and 1), two skipped rows, then rows 4 and 5.
std::vector<std::uint8_t> sample_one_bit_stream();
std::vector<std::uint8_t> sample_one_bit_row_0();
std::vector<std::uint8_t> sample_one_bit_row_4();

} // namespace test_support
