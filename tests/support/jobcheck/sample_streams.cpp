/*
 * Builds small raster streams by hand with CommandStreamBuilder and keeps, next to each one, the
 * plain bytes its rows should decode to. Each PackBits constant pairs with a plain constant. The
 * stream functions send the packed ones through data_command, and the row functions return the
 * plain ones, so a test can decode a stream and compare the result. Skipped rows are written as
 * ESC*b<n>Y between rows.
 */
#include "tests/support/jobcheck/sample_streams.h"

#include "tests/support/jobcheck/command_stream_builder.h"

#include <string_view>

namespace test_support {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each plane as PackBits records and as the bytes they stand for.
const Bytes red_0_packed{0xFE, 0x41, 0x01, 0x42, 0x43};
// The plain colour planes are 5 bytes each.
const Bytes red_0{0x41, 0x41, 0x41, 0x42, 0x43};
const Bytes green_0_packed{0x00, 0x41, 0xFE, 0x42, 0x00, 0x43};
const Bytes green_0{0x41, 0x42, 0x42, 0x42, 0x43};
const Bytes blue_0_packed{0xFC, 0x00};
const Bytes blue_0{0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes red_4_packed{0xFC, 0xFF};
const Bytes red_4{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Bytes green_4_packed{0x04, 0x01, 0x02, 0x03, 0x04, 0x05};
const Bytes green_4{0x01, 0x02, 0x03, 0x04, 0x05};
// 0x80 is a record that stands for nothing.
const Bytes blue_4_packed{0x80, 0xFE, 0x7F, 0x01, 0x10, 0x20};
const Bytes blue_4{0x7F, 0x7F, 0x7F, 0x10, 0x20};

// The plain grey rows are 4 bytes each.
const Bytes grey_0_packed{0x03, 0x00, 0x40, 0x80, 0xC0};
const Bytes grey_0{0x00, 0x40, 0x80, 0xC0};
const Bytes grey_1_packed{0xFD, 0x10};
const Bytes grey_1{0x10, 0x10, 0x10, 0x10};
const Bytes grey_3_packed{0xFF, 0xFF, 0x01, 0x00, 0x01};
const Bytes grey_3{0xFF, 0xFF, 0x00, 0x01};

// The plain 1-bit rows are 3 bytes each.
const Bytes one_bit_0_packed{0x02, 0xF0, 0x0F, 0x81};
const Bytes one_bit_0{0xF0, 0x0F, 0x81};
const Bytes one_bit_4_packed{0xFE, 0xAA};
const Bytes one_bit_4{0xAA, 0xAA, 0xAA};

// Unlike a4_job_language, this asks for CUSTOM paper with its own length and width and has no
// orientation line. Its bottom margin is 230, and its left margin is negative.
constexpr std::string_view custom_job_language = "@PJL\n"
                                                 "@PJL RESET\n"
                                                 "@PJL SET HRESOLUTION=600\n"
                                                 "@PJL SET VRESOLUTION=600\n"
                                                 "@PJL SET PAPER=CUSTOM\n"
                                                 "@PJL SET PAPERLENGTH=5940\n"
                                                 "@PJL SET PAPERWIDTH=4200\n"
                                                 "@PJL SET TOPMARGIN=30\n"
                                                 "@PJL SET BOTTOMMARGIN=230\n"
                                                 "@PJL SET LEFTMARGIN=-7\n"
                                                 "@PJL SET RIGHTMARGIN=30\n";

// The 1200 and 2400 values match the ESC$r1200X and ESC$r2400Y commands that sample_one_bit_stream
// sends; the paper is ISO_A0 on the long edge.
constexpr std::string_view one_bit_job_language = "@PJL\n"
                                                  "@PJL RESET\n"
                                                  "@PJL SET HRESOLUTION=1200\n"
                                                  "@PJL SET VRESOLUTION=2400\n"
                                                  "@PJL SET PAPER=ISO_A0\n"
                                                  "@PJL SET PAPERORIENT=LONGEDGE\n"
                                                  "@PJL SET TOPMARGIN=30\n"
                                                  "@PJL SET BOTTOMMARGIN=30\n"
                                                  "@PJL SET LEFTMARGIN=30\n"
                                                  "@PJL SET RIGHTMARGIN=30\n";

} // namespace

std::vector<std::uint8_t> sample_table_block() {
    // The block is 21 bytes, so data_command sends it as ESC$b21W. The ESC*b9W at its end is data
    // inside the block, not a command.
    const std::string_view text = "tbl\x1B%-12345X@PJL\x1B*b9W";
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> long_table_block() {
    std::vector<std::uint8_t> block(70000);
    for (std::size_t i = 0; i < block.size(); ++i) {
        // Values wrap modulo 256; for example, i = 37 gives 259 and stores 3. data_command writes
        // this block's length as the five digits 70000.
        block[i] = static_cast<std::uint8_t>(i * 7);
    }
    return block;
}

// The second table block is the single byte 42. In each row, the red and green planes go out with
// V and the blue plane with W. ESC*b3Y between row 0 and row 4 skips rows 1 to 3.
std::vector<std::uint8_t> sample_colour_stream(const std::vector<std::uint8_t>& first_block) {
    CommandStreamBuilder stream;
    stream.job_start(a4_job_language)
        .data_command("$b", 'W', first_block)
        .data_command("$b", 'W', {0x42})
        .page_start(colour_image_format, {"*t600R"})
        .data_command("*b", 'V', red_0_packed)
        .data_command("*b", 'V', green_0_packed)
        .data_command("*b", 'W', blue_0_packed)
        .escape("*b3Y")
        .data_command("*b", 'V', red_4_packed)
        .data_command("*b", 'V', green_4_packed)
        .data_command("*b", 'W', blue_4_packed)
        .page_end();
    return stream.bytes();
}

std::vector<std::vector<std::uint8_t>> sample_colour_row_0() {
    return {red_0, green_0, blue_0};
}

std::vector<std::vector<std::uint8_t>> sample_colour_row_4() {
    return {red_4, green_4, blue_4};
}

// Each grey row has a single plane and goes out with W. ESC*b1Y between rows 1 and 3 skips row 2.
std::vector<std::uint8_t> sample_grey_stream() {
    CommandStreamBuilder stream;
    stream.job_start(custom_job_language)
        .page_start(grey_image_format, {"*t600R"})
        .data_command("*b", 'W', grey_0_packed)
        .data_command("*b", 'W', grey_1_packed)
        .escape("*b1Y")
        .data_command("*b", 'W', grey_3_packed)
        .page_end();
    return stream.bytes();
}

std::vector<std::vector<std::uint8_t>> sample_grey_rows() {
    return {grey_0, grey_1, grey_3};
}

// Each packed row is sent twice, which gives rows 0-1 and 4-5, and ESC*b2Y skips rows 2 and 3.
std::vector<std::uint8_t> sample_one_bit_stream() {
    CommandStreamBuilder stream;
    stream.job_start(one_bit_job_language)
        .page_start(one_bit_image_format, {"$r1200X", "$r2400Y"})
        .data_command("*b", 'W', one_bit_0_packed)
        .data_command("*b", 'W', one_bit_0_packed)
        .escape("*b2Y")
        .data_command("*b", 'W', one_bit_4_packed)
        .data_command("*b", 'W', one_bit_4_packed)
        .page_end();
    return stream.bytes();
}

// Rows 0 and 1 both decode to this, since the stream sends the same packed row for both.
std::vector<std::uint8_t> sample_one_bit_row_0() {
    return one_bit_0;
}

// Likewise for rows 4 and 5.
std::vector<std::uint8_t> sample_one_bit_row_4() {
    return one_bit_4;
}

} // namespace test_support
