/*
 * Feeds Raster_Row_Emitter rows of random plane bytes, some marked blank, and captures its output
 * in a memory stream. That output is wrapped in a job start, page start and page end from
 * CommandStreamBuilder and decoded with the jobcheck decoder. The decoded rows and their y
 * positions must match the inked rows, with blank rows only moving y forward and trailing blanks
 * never sent.
 */
#include "device/raster_row_emitter.h"
#include "tests/support/job_output/memory_stream.h"
#include "tests/support/jobcheck/command_stream_builder.h"
#include "tools/jobcheck/decoder/command_stream.h"
#include "tools/jobcheck/decoder/page_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// plane_bytes is one plane's row width: print_width bytes for colour and grey, and for one-bit
// print_width × x_repeat bits rounded up, so 1001 × 2 = 2002 bits gives 251 bytes and 21 × 3 = 63
// bits gives 8.
struct EmitterCase {
    const char* name;
    Page_Kind kind;
    std::int32_t print_width;
    std::int32_t x_repeat;
    std::int32_t y_repeat;
    const char* rows; // 'i' a row with ink, 'b' a blank row
    std::int32_t plane_bytes;
};

// one_bit falls out of the switch to the final return, which also catches any other value.
const Bytes& image_format_of(Page_Kind kind) {
    switch (kind) {
    case Page_Kind::colour:
        return test_support::colour_image_format;
    case Page_Kind::grey:
        return test_support::grey_image_format;
    case Page_Kind::one_bit:
        break;
    }
    return test_support::one_bit_image_format;
}

struct SentRow {
    std::uint64_t y;
    std::vector<Bytes> planes;
    bool operator==(const SentRow&) const = default;
};

class RowEmitterTest : public testing::TestWithParam<EmitterCase> {
  protected:
    void SetUp() override { m_job.line_buffer.resize(4096 * 8); }

    VRALG_JobParams m_job;
};

TEST_P(RowEmitterTest, SkipsBlankRowsUntilTheNextInkAndDropsThemAtTheEnd) {
    const EmitterCase& c = GetParam();
    test_support::MemoryStream stream;
    Raster_Row_Emitter emitter(stream.file(), m_job, c.kind, c.print_width, c.x_repeat, c.y_repeat);
    EXPECT_EQ(emitter.plane_bytes(), c.plane_bytes);

    std::mt19937 random(3);
    std::vector<SentRow> expected;
    std::uint64_t y = 0;
    const std::size_t plane_count = c.kind == Page_Kind::colour ? 3 : 1;
    // One-bit rows are expected y_repeat times at consecutive y, colour and grey rows once.
    const std::int32_t copies = c.kind == Page_Kind::one_bit ? c.y_repeat : 1;
    for (const char* row = c.rows; *row != '\0'; ++row) {
        // All three planes are filled because emit_row always takes three pointers; only the first
        // plane_count are expected back.
        std::vector<Bytes> planes(3, Bytes(static_cast<std::size_t>(c.plane_bytes)));
        for (Bytes& plane : planes) {
            // Runs and literals both, so that PackBits has work to do.
            for (std::size_t i = 0; i < plane.size(); ++i) {
                // A random byte one time in four, otherwise i / 7, which repeats each value seven
                // times.
                plane[i] = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : i / 7);
            }
        }
        const bool blank = *row == 'b';
        ASSERT_TRUE(emitter.emit_row(blank, planes[0].data(), planes[1].data(), planes[2].data()));
        if (!blank) {
            planes.resize(plane_count);
            for (std::int32_t copy = 0; copy < copies; ++copy) {
                expected.push_back({y + static_cast<std::uint64_t>(copy), planes});
            }
        }
        // Blank rows advance y too, so in "ibbi" the inked rows land at y 0 and 3.
        y += static_cast<std::uint64_t>(copies);
    }
    emitter.end_rows();
    // Ending the rows leaves no skip pending: trailing blanks are dropped, not sent.
    EXPECT_EQ(m_job.pending_skip_rows, 0);

    Bytes bytes = test_support::CommandStreamBuilder()
                      .job_start(test_support::a4_job_language)
                      .page_start(image_format_of(c.kind), {"*t600R"})
                      .bytes();
    const std::string rows = stream.contents();
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    const Bytes end = test_support::CommandStreamBuilder().page_end().bytes();
    bytes.insert(bytes.end(), end.begin(), end.end());

    const jobcheck::DecodedStream decoded = jobcheck::decode_stream(bytes);
    ASSERT_EQ(decoded.violation, "");
    std::vector<SentRow> sent;
    for (const jobcheck::PageRow& row : jobcheck::decode_page_rows(decoded)) {
        sent.push_back({row.y, row.planes});
    }
    EXPECT_EQ(sent, expected);
    // In Grey, "bbbiibi" puts the last ink at y 6, so the height is 7; BlankPage gives 0.
    EXPECT_EQ(decoded.page.height, expected.empty() ? 0 : expected.back().y + 1)
        << "blank rows after the last inked row are not sent";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RowEmitterTest,
    testing::Values(EmitterCase{"Colour", Page_Kind::colour, 31, 1, 1, "ibbibbbiib", 31},
                    EmitterCase{"Grey", Page_Kind::grey, 300, 1, 1, "bbbiibi", 300},
                    EmitterCase{"BlankPage", Page_Kind::colour, 31, 1, 1, "bbbb", 31},
                    EmitterCase{"OneBitRepeatedFourTimes", Page_Kind::one_bit, 1001, 2, 4, "bibbi",
                                251},
                    EmitterCase{"OneBitNotAWholeByte", Page_Kind::one_bit, 21, 3, 2, "iibbi", 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowEmitterFailureTest, RowThatDoesNotFitTheLineBufferWritesNothing) {
    VRALG_JobParams job;
    job.line_buffer.resize(20);
    test_support::MemoryStream stream;
    Raster_Row_Emitter emitter(stream.file(), job, Page_Kind::colour, 31, 1, 1);
    const Bytes plane(31, 0x11);
    // The blank row is only counted; the next row is refused and writes nothing, and the pending
    // skip of one is kept.
    ASSERT_TRUE(emitter.emit_row(true, plane.data(), plane.data(), plane.data()));
    EXPECT_FALSE(emitter.emit_row(false, plane.data(), plane.data(), plane.data()));
    EXPECT_EQ(stream.contents(), "");
    EXPECT_EQ(job.pending_skip_rows, 1);
}

} // namespace
