/*
 * Writes a colour page with the job-output stream functions and wraps it into a job file with a
 * JXMB attribute set. The inspector then decodes that file, and the test compares the stream
 * bytes, the table block, the job-language header and every inked row with what was sent. All
 * files live in a temporary folder. write_colour_stream must run before wrap_job, which reads
 * Vral.dat and writes JXMB.dat. The fixture's destructor frees the line buffer and empties the
 * table paths of the global g_vralg_job, so later tests start without them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "job_output/jxmb_library.h"
#include "job_output/vralg_job_file.h"
#include "job_output/vralg_job_params.h"
#include "job_output/vralg_packbits.h"
#include "job_output/vralg_stream_writer.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/jobcheck/decoder/page_rows.h"

// A job made by the stream writer and the job-file writer, read back by the
// inspector, which shares no code with them: what went in must come out.
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes in every plane row; it also sizes the PackBits output buffer.
constexpr int page_width = 300;

class JobRoundTrip : public testing::Test {
  protected:
    ~JobRoundTrip() override {
        VRALG_FreeLineBuffer();
        g_vralg_job.table_paths = {};
    }

    std::string path(const char* name) const { return folder_.file(name); }

    // One plane row as page end sends it: PackBits, then ESC "*b<n>" and the
    // plane's command letter.
    static void send_plane(std::FILE* stream, const Bytes& plane, char command) {
        // Sized by VRALG_PackBitsMaxSize for the largest packed form of a 300-byte row.
        Bytes packed(VRALG_PackBitsMaxSize(page_width));
        const std::int32_t size = VRALG_PackBits(
            plane.data(), static_cast<std::int32_t>(plane.size()), packed.data(), packed.size());
        // An ASSERT failure returns from this helper only, and the caller carries on.
        ASSERT_GT(size, 0);
        // For example, a plane packed to 120 bytes with command 'V' is sent as ESC *b120V followed
        // by the packed bytes.
        const std::string head = "\x1b*b" + std::to_string(size) + command;
        VRALG_SendString(stream, head.c_str());
        VRALG_SendBytes(stream, packed.data(), size);
    }

    // Writes a colour page of `rows` (each three planes; an empty entry is a
    // blank row, sent as a skip before the next inked row) with one table.
    void write_colour_stream(const std::vector<std::vector<Bytes>>& rows, const Bytes& table) {
        // The table is written to disk first, so the file exists when the stream that carries it
        // is written.
        std::ofstream(path("ingamma.tbl"), std::ios::binary)
            .write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
        g_vralg_job.render_resolution_x = g_vralg_job.render_resolution_y = 600;
        g_vralg_job.device_resolution_x = g_vralg_job.device_resolution_y = 600;
        VRALG_ResetJob();
        g_vralg_job.image_mode = 2;
        g_vralg_job.image_encoding = 3;
        g_vralg_job.component_bits = {8, 8, 8};
        g_vralg_job.compression_method = 2;
        g_vralg_job.paper_keyword = "ISO_A4";
        g_vralg_job.top_margin = 50;
        // Comes back in the job-language header as LEFTMARGIN=-3.
        g_vralg_job.left_margin = -3;
        g_vralg_job.table_paths[VRALG_JobParams::table_ingamma] = path("ingamma.tbl");

        std::FILE* stream = std::fopen(path("Vral.dat").c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(VRALG_SendJobStart(stream, 0), 0);
        VRALG_SendPageStart(stream);
        VRALG_SendCursorPosition(stream, 0, 0);
        VRALG_SendRasterStart(stream);
        // Counts the blank rows since the last inked row; blanks still pending after the last
        // inked row are never sent.
        int blank = 0;
        for (const auto& row : rows) {
            if (row.empty()) {
                ++blank;
                continue;
            }
            if (blank > 0) {
                // For example, two blank rows before an inked row are sent as ESC *b2Y.
                VRALG_SendString(stream, ("\x1b*b" + std::to_string(blank) + "Y").c_str());
                blank = 0;
            }
            // The first two planes end in 'V' and the third in 'W'.
            send_plane(stream, row[0], 'V');
            send_plane(stream, row[1], 'V');
            send_plane(stream, row[2], 'W');
        }
        VRALG_SendRasterEnd(stream);
        VRALG_SendPageEnd(stream);
        // Job start and job end both return 0 on success.
        ASSERT_EQ(VRALG_SendJobEnd(stream), 0);
        ASSERT_EQ(std::fclose(stream), 0);
    }

    // Wraps the stream the way page end does for a TK2200.
    void wrap_job() {
        JXMBAttrSet set{};
        ASSERT_EQ(JXMBLib_Open(&set), 0);
        set.name_charset = 3;
        std::strcpy(set.job_name, "TK2200");
        std::strcpy(set.document_name, "TK2200");
        set.identity_present = 1;
        set.paper_source_code = 201;
        set.trailer_mode = 2;
        set.attr_275 = 1;
        // Reads Vral.dat and writes the wrapped job to JXMB.dat.
        ASSERT_EQ(VRALG_CreateJobFile(&set, path("Vral.dat").c_str(), path("JXMB.dat").c_str()), 0);
    }

    test_support::TempFolder folder_;
};

Bytes noise(std::mt19937& random) {
    Bytes plane(page_width);
    for (auto& byte : plane) {
        // About one byte in four is random and the rest are 0x40, so PackBits meets both runs and
        // literal bytes.
        byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0x40);
    }
    return plane;
}

TEST_F(JobRoundTrip, RowsHeaderAndTableComeBackAsTheyWentIn) {
    std::mt19937 random(7);
    std::vector<std::vector<Bytes>> rows;
    for (int y = 0; y < 40; ++y) {
        // The blank rows are 3, 4, 12, 21, 30 and 39: rows 3 and 4 make one skip of two, and row
        // 39, being last, is never sent.
        if (y % 9 == 3 || y == 4) {
            rows.push_back({});
        } else {
            rows.push_back({noise(random), noise(random), noise(random)});
        }
    }
    Bytes table(5000);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>(i * 37 % 251); // includes escape bytes
    }
    write_colour_stream(rows, table);
    wrap_job();

    const jobcheck::DecodedJob job = jobcheck::decode_job_file(path("JXMB.dat"));
    ASSERT_TRUE(job.valid()) << job.violation;

    std::ifstream stream_file(path("Vral.dat"), std::ios::binary);
    // The whole stream file, as the writer left it.
    const Bytes stream((std::istreambuf_iterator<char>(stream_file)), {});
    EXPECT_EQ(job.stream.bytes, stream);

    ASSERT_EQ(job.stream.table_blocks.size(), 1u);
    // bytes_in picks the block's bytes out of the joined stream.
    const auto block = jobcheck::bytes_in(job.stream.bytes, job.stream.table_blocks[0]);
    EXPECT_EQ(Bytes(block.begin(), block.end()), table);

    std::vector<std::pair<std::string, std::string>> header;
    for (const auto& variable : job.stream.job_language) {
        header.emplace_back(variable.name, variable.value);
    }
    // The margins never set here come back as 0, and the orientation as SHORTEDGE.
    const std::vector<std::pair<std::string, std::string>> expected_header{
        {"HRESOLUTION", "600"},       {"VRESOLUTION", "600"}, {"PAPER", "ISO_A4"},
        {"PAPERORIENT", "SHORTEDGE"}, {"TOPMARGIN", "50"},    {"BOTTOMMARGIN", "0"},
        {"LEFTMARGIN", "-3"},         {"RIGHTMARGIN", "0"}};
    EXPECT_EQ(header, expected_header);

    EXPECT_EQ(job.stream.page.format, jobcheck::RasterFormat::colour);
    const std::vector<jobcheck::PageRow> decoded = jobcheck::decode_page_rows(job.stream);
    // Walks the sent rows in order; each decoded row carries its own y, so every skip must land
    // the next row on its true line.
    std::size_t next = 0;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].empty()) {
            continue;
        }
        ASSERT_LT(next, decoded.size());
        EXPECT_EQ(decoded[next].y, y);
        EXPECT_EQ(decoded[next].planes, rows[y]) << "row " << y;
        ++next;
    }
    // The decoder produces no extra rows, and the unsent blank row 39 gives none.
    EXPECT_EQ(next, decoded.size());
}

} // namespace
