/*
 * Tests the job-stream decoder: decode_stream turns a byte vector into a DecodedStream whose
 * violation is empty when the stream keeps every rule, and otherwise holds a message naming the
 * rule broken. decode_page_rows then expands the page's row records into per-plane data.
 * Known-good sample streams from the test support are decoded whole, or changed by replacing the
 * first occurrence of a byte sequence, so each rejection case breaks one spot of a stream that
 * otherwise passes. Small helpers flatten the job-language variables and the row records so gmock
 * matchers can compare them in order.
 */
#include "tools/jobcheck/decoder/command_stream.h"
#include "tools/jobcheck/decoder/page_rows.h"

#include "tests/support/jobcheck/command_stream_builder.h"
#include "tests/support/jobcheck/sample_streams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using jobcheck::decode_page_rows;
using jobcheck::decode_stream;
using jobcheck::DecodedStream;
using jobcheck::RasterFormat;
using test_support::CommandStreamBuilder;
using testing::ElementsAre;
using testing::HasSubstr;

// Copies the view byte for byte; a view made from a literal with an embedded 0x00 must carry its
// length (the sv literals in the cases), or it ends at the first zero.
Bytes bytes_of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Each variable becomes "name=value" in the decoder's order, so ElementsAre checks both the values
// and the order of the header lines.
std::vector<std::string> variable_lines(const DecodedStream& stream) {
    std::vector<std::string> lines;
    for (const auto& variable : stream.job_language) {
        lines.push_back(variable.name + "=" + variable.value);
    }
    return lines;
}

// Collects the y of each row record; a gap in the values marks rows that were skipped rather than
// sent.
std::vector<std::uint64_t> row_places(const DecodedStream& stream) {
    std::vector<std::uint64_t> places;
    for (const auto& row : stream.page.rows) {
        places.push_back(row.y);
    }
    return places;
}

TEST(CommandStream, DecodesAColourPage) {
    const DecodedStream stream = decode_stream(test_support::sample_colour_stream());
    ASSERT_EQ(stream.violation, "");
    EXPECT_THAT(variable_lines(stream),
                ElementsAre("HRESOLUTION=600", "VRESOLUTION=600", "PAPER=ISO_A4",
                            "PAPERORIENT=SHORTEDGE", "TOPMARGIN=30", "BOTTOMMARGIN=30",
                            "LEFTMARGIN=30", "RIGHTMARGIN=30"));
    ASSERT_EQ(stream.table_blocks.size(), 2u);
    // bytes_in maps a block's range back into stream.bytes, so the first block's payload can be
    // compared with the sample block.
    const auto first_block = jobcheck::bytes_in(stream.bytes, stream.table_blocks[0]);
    EXPECT_EQ(Bytes(first_block.begin(), first_block.end()), test_support::sample_table_block());
    EXPECT_EQ(stream.table_blocks[1].size, 1u);

    const jobcheck::DecodedPage& page = stream.page;
    EXPECT_EQ(page.format, RasterFormat::colour);
    EXPECT_EQ(page.image_format, test_support::colour_image_format);
    EXPECT_EQ(page.resolution_x, 600);
    EXPECT_EQ(page.resolution_y, 600);
    EXPECT_EQ(page.row_bytes, 5u);
    // Rows are sent at y 0 and y 4 with three skipped between them, so the height is 2 sent + 3
    // skipped = 5.
    EXPECT_EQ(page.skipped_rows, 3u);
    EXPECT_EQ(page.height, 5u);
    EXPECT_FALSE(page.ends_with_reset);
    // Each decoded row carries its y and one byte vector per plane; a colour row has three planes.
    const auto rows = decode_page_rows(stream);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].y, 0u);
    EXPECT_EQ(rows[0].planes, test_support::sample_colour_row_0());
    EXPECT_EQ(rows[1].y, 4u);
    EXPECT_EQ(rows[1].planes, test_support::sample_colour_row_4());
}

TEST(CommandStream, DecodesAGreyPageOnCustomPaper) {
    const DecodedStream stream = decode_stream(test_support::sample_grey_stream());
    ASSERT_EQ(stream.violation, "");
    // LEFTMARGIN=-7 shows that the decoder accepts a negative margin.
    EXPECT_THAT(variable_lines(stream),
                ElementsAre("HRESOLUTION=600", "VRESOLUTION=600", "PAPER=CUSTOM",
                            "PAPERLENGTH=5940", "PAPERWIDTH=4200", "TOPMARGIN=30",
                            "BOTTOMMARGIN=230", "LEFTMARGIN=-7", "RIGHTMARGIN=30"));
    EXPECT_TRUE(stream.table_blocks.empty());
    EXPECT_EQ(stream.page.format, RasterFormat::grey);
    EXPECT_THAT(row_places(stream), ElementsAre(0u, 1u, 3u));
    const auto rows = decode_page_rows(stream);
    const auto expected = test_support::sample_grey_rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_THAT(rows[i].planes, ElementsAre(expected[i])) << "row " << i;
    }
}

TEST(CommandStream, DecodesAOneBitPageWithTwoResolutions) {
    const DecodedStream stream = decode_stream(test_support::sample_one_bit_stream());
    ASSERT_EQ(stream.violation, "");
    EXPECT_EQ(stream.page.format, RasterFormat::one_bit);
    EXPECT_EQ(stream.page.resolution_x, 1200);
    EXPECT_EQ(stream.page.resolution_y, 2400);
    EXPECT_EQ(stream.page.row_bytes, 3u);
    // rows is indexed by record, not by y: rows[1] is the record at y 1 and rows[2] the record at
    // y 4.
    EXPECT_THAT(row_places(stream), ElementsAre(0u, 1u, 4u, 5u));
    const auto rows = decode_page_rows(stream);
    EXPECT_THAT(rows[1].planes, ElementsAre(test_support::sample_one_bit_row_0()));
    EXPECT_THAT(rows[2].planes, ElementsAre(test_support::sample_one_bit_row_4()));
}

TEST(CommandStream, AcceptsCombinedParametersAndAResetAsPageEnd) {
    // ESC*p0x0Y is two parameters of one escape; ESC E may end a page.
    Bytes bytes = test_support::sample_grey_stream();
    // Turns the page end ESC $ E into the reset ESC E by overwriting '$' with 'E' and erasing the
    // surplus 'E' at at + 2.
    const Bytes page_end = bytes_of("\x1B$E");
    const auto at = std::search(bytes.begin(), bytes.end(), page_end.begin(), page_end.end());
    ASSERT_NE(at, bytes.end());
    at[1] = 'E';
    bytes.erase(at + 2);
    const DecodedStream stream = decode_stream(bytes);
    EXPECT_EQ(stream.violation, "");
    EXPECT_TRUE(stream.page.ends_with_reset);
    // A reset as the page end leaves the cursor back at the origin.
    EXPECT_EQ(stream.page.cursor_x, 0);
    EXPECT_EQ(stream.page.cursor_y, 0);
}

// Replaces only the first occurrence. If from_text is absent, it records a non-fatal failure and
// returns the bytes unchanged, so the case's HasSubstr check also fails on the unmutated sample.
Bytes with_replaced(Bytes bytes, std::string_view from_text, std::string_view to) {
    const Bytes from = bytes_of(from_text);
    const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(at, bytes.end()) << "no \"" << from_text << "\" in the sample";
    if (at == bytes.end()) {
        return bytes;
    }
    // The offset is taken before erase because erase invalidates at, and insert needs a valid
    // position.
    const auto position = at - bytes.begin();
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(bytes.begin() + position, to.begin(), to.end());
    return bytes;
}

// what labels a failure, from and to are the replaced and replacing bytes (an empty to deletes),
// and reason is a substring the violation must contain.
struct MutationCase {
    const char* what;
    std::string_view from;
    std::string_view to;
    const char* reason;
};

TEST(CommandStream, RejectsMutatedColourStreamsWithTheRuleBroken) {
    using namespace std::string_view_literals;
    // For example, "skip of no rows" turns ESC*b3Y into ESC*b0Y, whose value 0 falls outside
    // 1..2147483647.
    const std::vector<MutationCase> cases = {
        {"row before the raster start", "\x1B*r1A", "\x1B*b2W\x01\x41\x41\x1B*r1A",
         "row command ESC*b2W before the raster start"},
        {"skip before the raster start", "\x1B*r1A", "\x1B*b2Y\x1B*r1A",
         "row command ESC*b2Y before the raster start"},
        {"unknown escape", "\x1B&a1N", "\x1B*z5Q\x1B&a1N", "unknown command ESC*z#Q"},
        {"PackBits row one byte short", "\x1B*b6V\x00\x41\xFE\x42\x00\x43"sv,
         "\x1B*b5V\x00\x41\xFE\x42\x00"sv, "row 0, plane 2: PackBits data ends inside a record"},
        {"plane decoding to another width", "\x1B*b2V\xFC\xFF", "\x1B*b2V\xFD\xFF",
         "row 4, plane 1: decodes to 4 bytes; the page's rows have 5"},
        {"skip right before the raster end", "\x1B*rC", "\x1B*b2Y\x1B*rC",
         "a skip command ESC*b#Y right before the raster end"},
        {"two skips in a row", "\x1B*b3Y", "\x1B*b1Y\x1B*b2Y", "two skip commands in a row"},
        {"skip of no rows", "\x1B*b3Y", "\x1B*b0Y", "has the value 0, outside 1..2147483647"},
        {"colour row of one plane", "\x1B*b3Y", "\x1B*b3Y\x1B*b1W\x00\x41"sv,
         "a colour row of 1 planes; its rows have 3"},
        {"raster end inside a row", "\x1B*rC", "\x1B*b2V\xFC\x41\x1B*rC",
         "the raster ends after 1 of the 3 planes of a row"},
        {"compression other than PackBits", "\x1B*b2M", "\x1B*b0M",
         "ESC*b#M (compression method) has the value 0; it takes only 2"},
        {"16-bit components", "\x1B*v6W\x02\x03\x00\x08\x08\x08"sv,
         "\x1B*v6W\x02\x03\x00\x10\x10\x10"sv, "component sizes 16, 16, 16"},
        {"seven-byte image format", "\x1B*v6W\x02\x03\x00\x08\x08\x08"sv,
         "\x1B*v7W\x02\x03\x00\x08\x08\x08\x08"sv, "7 bytes of image format"},
        {"resolution before the image format", "\x1B&a1N", "\x1B&a1N\x1B*t600R",
         "ESC*t600R (resolution) where the configure-image-data command ESC*v#W must come"},
        {"a fraction", "\x1B*t600R", "\x1B*t600.5R", "needs a whole-number value"},
        {"missing page end", "\x1B$E", "",
         "ESC%-12345X (universal exit) where the page end ESC$E must come"},
        {"text between commands", "\x1B*rC", "x\x1B*rC", "byte 0x78 outside any command"},
        {"block longer than the stream", "\x1B$b1W", "\x1B$b999999W",
         "announces 999999 data bytes, but only"},
        {"no reset after entering the language",
         "\x1B%0A\x1B"
         "E",
         "\x1B%0A", "ESC$b21W (table block) where ESC E (reset) must come"},
        {"job-language lines in another order", "HRESOLUTION=600\n@PJL SET VRESOLUTION=600",
         "VRESOLUTION=600\n@PJL SET HRESOLUTION=600",
         "the variable VRESOLUTION where HRESOLUTION must come"},
        {"unknown orientation", "SHORTEDGE", "SIDEWAYS",
         "PAPERORIENT=SIDEWAYS; its value must be SHORTEDGE or LONGEDGE"},
        {"carriage return in the job language", "@PJL RESET\n", "@PJL RESET\r\n",
         "job-language line 2: byte 0x0D"},
        {"margin beyond 16 bits", "TOPMARGIN=30", "TOPMARGIN=40000",
         "TOPMARGIN=40000; its value must be a 16-bit number"},
        {"job-language line after the margins", "RIGHTMARGIN=30\n",
         "RIGHTMARGIN=30\n@PJL SET COPIES=2\n", "\"@PJL SET COPIES=2\" after the right margin"},
        {"header without its last line feed", "RIGHTMARGIN=30\n", "RIGHTMARGIN=30",
         "does not end with a line feed before the first ESC"},
    };
    // Every case starts from a fresh sample, so no two mutations combine.
    for (const MutationCase& c : cases) {
        const DecodedStream stream =
            decode_stream(with_replaced(test_support::sample_colour_stream(), c.from, c.to));
        EXPECT_THAT(stream.violation, HasSubstr(c.reason)) << c.what;
    }
}

TEST(CommandStream, RejectsStreamsThatDoNotEndWithTheJob) {
    const Bytes sample = test_support::sample_colour_stream();
    // Dropping the last 9 bytes, the length of ESC%-12345X, leaves a stream that ends where the
    // job's universal exit must come.
    const DecodedStream cut = decode_stream(Bytes(sample.begin(), sample.end() - 9));
    EXPECT_THAT(cut.violation, HasSubstr("the stream ends where the universal exit ESC%-12345X "
                                         "that ends the job must come"));

    Bytes longer = sample;
    // A single trailing line feed is reported as 1 byte after the exit.
    longer.push_back('\n');
    EXPECT_THAT(decode_stream(longer).violation,
                HasSubstr("1 bytes after the universal exit that ends the job"));

    // The empty stream and a stream that stops inside the job-language header fail with their own
    // messages rather than a generic end-of-stream one.
    EXPECT_THAT(decode_stream({}).violation, HasSubstr("the stream is empty"));
    EXPECT_THAT(decode_stream(bytes_of("\x1B%-12345X@PJL\n")).violation,
                HasSubstr("the stream ends inside the job-language header"));
}

TEST(CommandStream, RejectsASeventhTableBlock) {
    CommandStreamBuilder stream;
    stream.job_start(test_support::a4_job_language);
    // Seven one-byte table blocks; six pass and the seventh breaks the limit.
    for (int block = 0; block < 7; ++block) {
        stream.data_command("$b", 'W', {0x01});
    }
    EXPECT_THAT(decode_stream(stream.bytes()).violation,
                HasSubstr("a table block after 6; a job embeds at most 6"));
}

TEST(CommandStream, RejectsGreyRowsSentAsPlanes) {
    const Bytes grey = test_support::sample_grey_stream();
    const Bytes first_row = bytes_of("\x1B*b5W");
    Bytes as_plane = grey;
    const auto at =
        std::search(as_plane.begin(), as_plane.end(), first_row.begin(), first_row.end());
    ASSERT_NE(at, as_plane.end());
    // Index 4 of ESC*b5W is the 'W'. As 'V', the row's data is read as a plane of the row, which a
    // grey row of one plane rejects.
    at[4] = 'V';
    EXPECT_THAT(decode_stream(as_plane).violation,
                HasSubstr("ESC*b#V as plane 1 of a grey row, which has 1 planes"));
}

// The decoder keeps a record of every row, so a page ends at row 5,000,000
// whether its rows are sent or skipped.
TEST(CommandStream, RejectsAPageLongerThanFiveMillionRows) {
    // One PackBits record whose header 0x00 is followed by one literal byte.
    const Bytes row{0x00, 0x2A};
    const struct {
        std::vector<std::string> skips; // a skip command before each row sent
        std::string violation;          // empty when the page keeps the bound
    } cases[] = {
        {{"*b4999999Y"}, ""},
        {{"*b4999999Y", ""}, "the page reaches 5000001 rows; a page has at most 5000000"},
        {{"", "*b5000000Y"}, "the page reaches 5000001 rows; a page has at most 5000000"},
        {{"*b2147483647Y"}, "the page reaches 2147483647 rows; a page has at most 5000000"},
    };
    for (const auto& c : cases) {
        CommandStreamBuilder stream;
        // Each case builds a fresh grey page at 600 dpi, so the counts do not carry over between
        // cases.
        stream.job_start(test_support::a4_job_language)
            .page_start(test_support::grey_image_format, {"*t600R"});
        for (const std::string& skip : c.skips) {
            // An empty entry sends its row with no skip before it.
            if (!skip.empty()) {
                stream.escape(skip);
            }
            stream.data_command("*b", 'W', row);
        }
        // page_end closes the page and the job before decoding, so the only rule at stake is the
        // page length.
        const DecodedStream decoded = decode_stream(stream.page_end().bytes());
        if (c.violation.empty()) {
            EXPECT_EQ(decoded.violation, "") << testing::PrintToString(c.skips);
            EXPECT_EQ(decoded.page.height, 5000000u);
        } else {
            EXPECT_THAT(decoded.violation, HasSubstr(c.violation))
                << testing::PrintToString(c.skips);
        }
    }
}

} // namespace
