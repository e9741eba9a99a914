/*
 * Checks the exact byte stream the job writer produces. The writer reads its settings from the
 * global g_vralg_job, so the fixture clears it around each test, and helpers fill it as a page end
 * would. colour_page sets up a 24-bit page; write_page then issues job start, page start, cursor,
 * raster start, the row bytes, raster end, page end and job end into a MemoryStream. Expected
 * output is assembled from pjl_header, margin_lines, table blocks and raster commands, and
 * compared whole. Other tests cover the image configuration forms, what VRALG_ResetJob keeps,
 * paper settings under a grouping locale and write failures on a full device.
 */
#include "job_output/vralg_job_params.h"
#include "job_output/vralg_packbits.h"
#include "job_output/vralg_stream_writer.h"
#include "tests/job_output/job_output_fixtures.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace {

using job_output_test::bytes_of;
using job_output_test::MemoryStream;
using test_support::TempFolder;

const std::string esc = "\x1b";

// Builds the job-language header: universal exit, PJL RESET and the two resolutions, then the
// paper lines and margins as given. It closes with ESC "%0A" and ESC "E".
std::string pjl_header(const std::string& h, const std::string& v, const std::string& paper_lines,
                       const std::string& margins) {
    return esc + "%-12345X" + "@PJL\n@PJL RESET\n" + "@PJL SET HRESOLUTION=" + h + "\n" +
           "@PJL SET VRESOLUTION=" + v + "\n" + paper_lines + margins + esc + "%0A" + esc + "E";
}

// Margins are emitted top, bottom, left, right, which is not the order colour_page assigns them.
std::string margin_lines(int top, int bottom, int left, int right) {
    return "@PJL SET TOPMARGIN=" + std::to_string(top) +
           "\n@PJL SET BOTTOMMARGIN=" + std::to_string(bottom) +
           "\n@PJL SET LEFTMARGIN=" + std::to_string(left) +
           "\n@PJL SET RIGHTMARGIN=" + std::to_string(right) + "\n";
}

// SetUp and TearDown set g_vralg_job to a default-constructed value, so no test sees another's
// settings, table paths or line buffer.
class VralgStream : public ::testing::Test {
  protected:
    void SetUp() override { g_vralg_job = VRALG_JobParams{}; }
    void TearDown() override { g_vralg_job = VRALG_JobParams{}; }

    // The settings page end makes for a 24-bit page at 600 dpi.
    static void colour_page() {
        // Resets first and then sets fields, so every field not named here keeps its reset value.
        VRALG_ResetJob();
        g_vralg_job.image_mode = 2;
        g_vralg_job.compression_method = 2;
        g_vralg_job.image_encoding = 3;
        g_vralg_job.component_bits = {8, 8, 8};
        g_vralg_job.index_bits = -1;
        g_vralg_job.render_resolution_x = g_vralg_job.render_resolution_y = 600;
        g_vralg_job.device_resolution_x = g_vralg_job.device_resolution_y = 600;
        g_vralg_job.paper_keyword = "ISOA1";
        // Every margin different, so that their order shows.
        g_vralg_job.bottom_margin = 230;
        g_vralg_job.left_margin = 31;
        g_vralg_job.top_margin = 32;
        g_vralg_job.right_margin = 350;
    }

    // Writes a whole page with one inked row as page end does.
    static std::string write_page(std::int32_t one_bit, const std::string& row_commands) {
        MemoryStream stream;
        EXPECT_EQ(VRALG_SendJobStart(stream.file(), one_bit), 0);
        VRALG_SendPageStart(stream.file());
        VRALG_SendCursorPosition(stream.file(), 0, 0);
        VRALG_SendRasterStart(stream.file());
        // The row commands go out as raw bytes, exactly as given; SendBytes returns 1 when it
        // wrote something.
        EXPECT_EQ(VRALG_SendBytes(stream.file(),
                                  reinterpret_cast<const std::uint8_t*>(row_commands.data()),
                                  static_cast<std::int32_t>(row_commands.size())),
                  1);
        VRALG_SendRasterEnd(stream.file());
        VRALG_SendPageEnd(stream.file());
        EXPECT_EQ(VRALG_SendJobEnd(stream.file()), 0);
        return stream.contents();
    }

    static const std::string page_tail;
    TempFolder folder_;
};

// The bytes after the row, in the order write_page's last three calls emit them: raster end, ESC
// "$E" as page end, and the universal exit.
const std::string VralgStream::page_tail = esc + "*rC" + esc + "$E" + esc + "%-12345X";

TEST_F(VralgStream, ColourPageEmbedsTheSixTablesInOrder) {
    colour_page();
    const char* names[] = {"ingamma.tbl",   "csc2.tbl", "outgamma.tbl",
                           "resoparam.tbl", "ed.tbl",   "index.tbl"};
    std::string blocks;
    for (int kind = 0; kind < VRALG_JobParams::table_kind_count; ++kind) {
        // Each table kind gets a file of 10 + 7 * kind bytes (10, 17 and so on up to 45), so a
        // block out of order changes the lengths seen in the stream.
        const std::string contents = job_output_test::random_bytes(10 + 7 * kind, kind);
        const std::string path = folder_.file(names[kind]);
        job_output_test::write_file(path, contents);
        g_vralg_job.table_paths[kind] = path;
        // Each block is framed as ESC "$b", the decimal length, "W" and the raw contents.
        blocks += esc + "$b" + std::to_string(contents.size()) + "W" + contents;
    }
    const std::string row = esc + "*b2Y" + esc + "*b2V" + bytes_of({0xFE, 0x00}) + esc + "*b2V" +
                            bytes_of({0xFE, 0x10}) + esc + "*b2W" + bytes_of({0xFE, 0x20});

    // The expected order is: header, the six blocks in kind order, and ESC "&a1N". Then the 6-byte
    // configuration (mode 2, encoding 3, 0, then 8, 8, 8) and a single ESC "*t600R", since both
    // device resolutions are 600. Then cursor, raster start, ESC "*b2M" for compression method 2,
    // the row and the tail.
    const std::string expected =
        pjl_header("600", "600", "@PJL SET PAPER=ISOA1\n@PJL SET PAPERORIENT=SHORTEDGE\n",
                   margin_lines(32, 230, 31, 350)) +
        blocks + esc + "&a1N" + esc + "*v6W" + bytes_of({2, 3, 0, 8, 8, 8}) + esc + "*t600R" + esc +
        "*p0x0Y" + esc + "*r1A" + esc + "*b2M" + row + page_tail;
    EXPECT_EQ(write_page(0, row), expected);
    // Job end after one page leaves page_count at 1.
    EXPECT_EQ(g_vralg_job.page_count, 1);
}

TEST_F(VralgStream, GreyPageTakesTheIndexFormAndTwoResolutions) {
    colour_page();
    g_vralg_job.image_encoding = 1;
    g_vralg_job.component_bits = {-1, -1, -1};
    g_vralg_job.index_bits = 8;
    g_vralg_job.device_resolution_x = 600;
    g_vralg_job.device_resolution_y = 1200;
    // short_edge 0 turns the orientation line into LONGEDGE.
    g_vralg_job.short_edge = 0;
    const std::string row = esc + "*b2W" + bytes_of({0xFE, 0x7F});

    // The PJL header still takes 600 by 600 from the render resolution. The page sends the device
    // resolutions 600 and 1200 as separate ESC "$r" X and Y commands, and encoding 1 with 8 index
    // bits selects the 10-byte configuration.
    const std::string expected =
        pjl_header("600", "600", "@PJL SET PAPER=ISOA1\n@PJL SET PAPERORIENT=LONGEDGE\n",
                   margin_lines(32, 230, 31, 350)) +
        esc + "&a1N" + esc + "*v10W" + bytes_of({2, 1, 0, 0, 0, 0, 8, 0, 0, 0}) + esc + "$r600X" +
        esc + "$r1200Y" + esc + "*p0x0Y" + esc + "*r1A" + esc + "*b2M" + row + page_tail;
    EXPECT_EQ(write_page(0, row), expected);
}

// With one_bit 1, the PJL header carries the device resolutions, 2400 by 1200, not the render
// resolution of 600.
TEST_F(VralgStream, OneBitPageSendsTheDeviceResolutionAndTheFixedForm) {
    VRALG_ResetJob();
    g_vralg_job.image_mode = 5;
    g_vralg_job.compression_method = 2;
    g_vralg_job.image_encoding = 6;
    g_vralg_job.index_bits = 1;
    g_vralg_job.extra_params = {1, 1, 1, 1, 1};
    g_vralg_job.render_resolution_x = g_vralg_job.render_resolution_y = 600;
    g_vralg_job.device_resolution_x = 2400;
    g_vralg_job.device_resolution_y = 1200;
    g_vralg_job.paper_keyword = "ISOA0";
    const std::string row = esc + "*b2W" + bytes_of({0xFE, 0x80});

    // The margins are all zero because VRALG_ResetJob cleared them.
    const std::string expected =
        pjl_header("2400", "1200", "@PJL SET PAPER=ISOA0\n@PJL SET PAPERORIENT=SHORTEDGE\n",
                   margin_lines(0, 0, 0, 0)) +
        esc + "&a1N" + esc + "*v10W" + bytes_of({5, 1, 0, 0, 0, 0, 1, 0, 0, 0}) + esc + "$r2400X" +
        esc + "$r1200Y" + esc + "*p0x0Y" + esc + "*r1A" + esc + "*b2M" + row + page_tail;
    EXPECT_EQ(write_page(1, row), expected);
}

TEST_F(VralgStream, CustomPaperSendsItsSizeInTenthsAndNoOrientation) {
    VRALG_ResetJob();
    g_vralg_job.render_resolution_x = g_vralg_job.render_resolution_y = 300;
    g_vralg_job.paper_keyword = "CUSTOM";
    // Custom sizes go out in tenths of a millimetre, length before width: 594 mm becomes 5940 and
    // 420 mm becomes 4200.
    g_vralg_job.paper_width_mm = 420;
    g_vralg_job.paper_length_mm = 594;
    // A negative margin is passed through signed, as -7.
    g_vralg_job.left_margin = -7;
    g_vralg_job.top_margin = 30;

    const std::string expected =
        pjl_header("300", "300",
                   "@PJL SET PAPER=CUSTOM\n@PJL SET PAPERLENGTH=5940\n@PJL SET PAPERWIDTH=4200\n",
                   margin_lines(30, 0, -7, 0)) +
        esc + "&a1N";
    MemoryStream stream;
    ASSERT_EQ(VRALG_SendJobStart(stream.file(), 0), 0);
    EXPECT_EQ(stream.contents(), expected);

    // Numbers never take the digit grouping of the process locale.
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    // A global locale that groups thousands would turn 5940 into "5,940" if the writer formatted
    // through it, so the stream must still match the ungrouped bytes. The previous locale is
    // restored before the comparison, so a failure cannot leave it set for later tests.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new Grouping));
    MemoryStream grouped;
    VRALG_SendJobStart(grouped.file(), 0);
    std::locale::global(previous);
    EXPECT_EQ(grouped.contents(), expected);
}

TEST_F(VralgStream, EmptyPaperKeywordIsSentEmpty) {
    // After the reset the keyword is empty and short_edge is 1, so the PAPER line has an empty
    // value and the orientation is SHORTEDGE.
    VRALG_ResetJob();
    MemoryStream stream;
    ASSERT_EQ(VRALG_SendJobStart(stream.file(), 0), 0);
    EXPECT_NE(stream.contents().find("@PJL SET PAPER=\n@PJL SET PAPERORIENT=SHORTEDGE\n"),
              std::string::npos);
}

TEST_F(VralgStream, ConfigureImageDataChoosesItsForm) {
    struct Case {
        std::int8_t mode, encoding;
        std::array<std::int8_t, 3> components;
        std::int8_t index_bits;
        std::string expected;
    };
    const std::string short_form = esc + "*v6W";
    const std::string long_form = esc + "*v10W";
    const std::string fixed = long_form + bytes_of({5, 1, 0, 0, 0, 0, 1, 0, 0, 0});
    // Encoding 3 with 8-bit components gives the 6-byte form: mode, encoding, 0, then the three
    // components. Encoding 1 with 8 index bits gives the 10-byte form, with the index bits as the
    // seventh byte. Negative components and encoding -3 are written as 0, and index bits 0 fall
    // back to the short form. The last two cases, including the mode-0 one, both give the fixed
    // 10-byte form.
    const Case cases[] = {
        {2, 3, {8, 8, 8}, 8, short_form + bytes_of({2, 3, 0, 8, 8, 8})},
        {18, 3, {8, 8, 8}, -1, short_form + bytes_of({18, 3, 0, 8, 8, 8})},
        {2, 1, {-1, -1, -1}, 8, long_form + bytes_of({2, 1, 0, 0, 0, 0, 8, 0, 0, 0})},
        {2, -3, {-1, 8, -1}, 8, short_form + bytes_of({2, 0, 0, 0, 8, 0})},
        {2, 1, {-1, -1, -1}, 0, short_form + bytes_of({2, 1, 0, 0, 0, 0})},
        {5, 6, {-1, -1, -1}, 1, fixed},
        {0, 0, {8, 8, 8}, -1, fixed},
    };
    for (const Case& test : cases) {
        MemoryStream stream;
        VRALG_SendConfigureImageData(stream.file(), test.mode, test.encoding, 0, test.components,
                                     test.index_bits, {1, 1, 1, 1, 1});
        EXPECT_EQ(stream.contents(), test.expected)
            << int(test.mode) << " " << int(test.index_bits);
    }
}

// Reset clears the page, paper and margin settings and sets component bits to -1 and short_edge to
// 1. It keeps the resolutions, the line buffer and the table paths; the line buffer is released
// only by VRALG_FreeLineBuffer.
TEST_F(VralgStream, ResetKeepsResolutionsLineBufferAndTablePaths) {
    g_vralg_job.image_mode = 5;
    g_vralg_job.component_bits = {8, 8, 8};
    g_vralg_job.paper_keyword = "CUSTOM";
    g_vralg_job.paper_width_mm = 420;
    g_vralg_job.short_edge = 0;
    g_vralg_job.right_margin = 30;
    g_vralg_job.page_count = 3;
    g_vralg_job.pending_skip_rows = 9;
    g_vralg_job.end_page_kind = 1;
    g_vralg_job.render_resolution_x = 600;
    g_vralg_job.device_resolution_y = 1200;
    g_vralg_job.line_buffer.assign(80, 0);
    g_vralg_job.table_paths[VRALG_JobParams::table_ed] = "ed.tbl";

    VRALG_ResetJob();
    EXPECT_EQ(g_vralg_job.image_mode, 0);
    EXPECT_EQ(g_vralg_job.component_bits[2], -1);
    EXPECT_EQ(g_vralg_job.paper_keyword, "");
    EXPECT_EQ(g_vralg_job.paper_width_mm, 0);
    EXPECT_EQ(g_vralg_job.short_edge, 1);
    EXPECT_EQ(g_vralg_job.right_margin, 0);
    EXPECT_EQ(g_vralg_job.page_count, 0);
    EXPECT_EQ(g_vralg_job.pending_skip_rows, 0);
    EXPECT_EQ(g_vralg_job.end_page_kind, 0);
    EXPECT_EQ(g_vralg_job.render_resolution_x, 600);
    EXPECT_EQ(g_vralg_job.device_resolution_y, 1200);
    EXPECT_EQ(g_vralg_job.line_buffer.size(), 80u);
    EXPECT_EQ(g_vralg_job.table_paths[VRALG_JobParams::table_ed], "ed.tbl");

    VRALG_FreeLineBuffer();
    EXPECT_TRUE(g_vralg_job.line_buffer.empty());
}

// Page end kind 1 writes ESC "E" and kind 0 writes ESC "$E". The send functions return 0 for an
// empty write, writing nothing, and 1 once bytes go out.
TEST_F(VralgStream, PageEndKindAndEmptyWrites) {
    MemoryStream stream;
    VRALG_WritePageEnd(stream.file(), 1);
    VRALG_WritePageEnd(stream.file(), 0);
    EXPECT_EQ(VRALG_SendString(stream.file(), ""), 0);
    EXPECT_EQ(VRALG_SendBytes(stream.file(), nullptr, 0), 0);
    EXPECT_EQ(VRALG_SendString(stream.file(), "\x1b*b12Y"), 1);
    EXPECT_EQ(stream.contents(), esc + "E" + esc + "$E" + esc + "*b12Y");
}

TEST_F(VralgStream, FullDeviceIsReportedAsFailure) {
    // Writes to /dev/full fail for lack of space; where the device does not exist, the test is
    // skipped.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full here";
    }
    VRALG_ResetJob();
    // The header fits the output buffer, so the failure shows at the flush.
    EXPECT_EQ(VRALG_SendJobStart(full, 0), 0);
    // Job end flushes the buffered header, so the write failure surfaces here as -1.
    EXPECT_EQ(VRALG_SendJobEnd(full), -1);
    std::fclose(full);

    // A table block larger than the buffer fails at once.
    const std::string path = folder_.file("large.tbl");
    job_output_test::write_file(path, std::string(70000, 'x'));
    g_vralg_job.table_paths[VRALG_JobParams::table_ingamma] = path;
    full = std::fopen("/dev/full", "wb");
    // Job start embeds the 70000-byte table right after the header, so the write fails during job
    // start, which returns -1.
    EXPECT_EQ(VRALG_SendJobStart(full, 0), -1);
    std::fclose(full);
}

} // namespace
