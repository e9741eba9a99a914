// A page that sends no pixels (a white drawing) is a valid page: its
// picture is white paper of the size the job's header names, at the page's
// resolution.
#include "tools/jobcheck/decoder/command_stream.h"
#include "tools/jobcheck/decoder/page_png.h"

#include "tests/support/imaging/png_file.h"
#include "tests/support/jobcheck/command_stream_builder.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace blank_page_png_test {

using Bytes = std::vector<std::uint8_t>;

// The job-language header with the paper's lines.
std::string header_with(std::string_view paper_lines) {
    // Every header fixes 600 dpi and margins of 30; only the paper lines given vary, and they go
    // between the resolution and margin lines.
    return "@PJL\n@PJL RESET\n@PJL SET HRESOLUTION=600\n@PJL SET VRESOLUTION=600\n" +
           std::string(paper_lines) +
           "@PJL SET TOPMARGIN=30\n@PJL SET BOTTOMMARGIN=30\n@PJL SET LEFTMARGIN=30\n"
           "@PJL SET RIGHTMARGIN=30\n";
}

// The same A4 paper twice, differing only in orientation: SHORTEDGE gives the picture 827 x 1169
// at 100 dpi, and LONGEDGE swaps it to 1169 x 827.
const std::string a4_upright =
    header_with("@PJL SET PAPER=ISO_A4\n@PJL SET PAPERORIENT=SHORTEDGE\n");
const std::string a4_sideways =
    header_with("@PJL SET PAPER=ISO_A4\n@PJL SET PAPERORIENT=LONGEDGE\n");

// CUSTOM paper of the width and length in tenths of a millimetre.
std::string custom_paper(int width, int length) {
    // Takes the width first but writes PAPERLENGTH first, so custom_paper(100, 150) is 10 mm wide
    // and 15 mm long.
    return header_with("@PJL SET PAPER=CUSTOM\n@PJL SET PAPERLENGTH=" + std::to_string(length) +
                       "\n@PJL SET PAPERWIDTH=" + std::to_string(width) + "\n");
}

// A decoded page of the format and resolution that sends the rows given
// (each a row command's data), none by default.
jobcheck::DecodedStream blank_page(const std::string& header, const Bytes& image_format,
                                   std::initializer_list<std::string_view> resolution,
                                   const std::vector<Bytes>& rows = {}) {
    // One page: the header, a page start with the format and resolution commands, one *b...W data
    // command per row, and the page end.
    test_support::CommandStreamBuilder stream;
    stream.job_start(header).page_start(image_format, resolution);
    for (const Bytes& row : rows) {
        stream.data_command("*b", 'W', row);
    }
    stream.page_end();
    jobcheck::DecodedStream decoded = jobcheck::decode_stream(stream.bytes());
    // The decoder must find no violation, so any refusal these tests see comes from write_page_png
    // and not from decoding.
    EXPECT_EQ(decoded.violation, "");
    return decoded;
}

void set_variable(jobcheck::DecodedStream& stream, std::string_view name, std::string value) {
    // Every variable of the name gets the value; a name that is not present leaves the stream
    // unchanged.
    for (jobcheck::JobLanguageVariable& variable : stream.job_language) {
        if (variable.name == name) {
            variable.value = std::move(value);
        }
    }
}

void erase_variable(jobcheck::DecodedStream& stream, std::string_view name) {
    // Removes every variable of the name, so the page reads as if its header never set it.
    std::erase_if(stream.job_language, [&](const jobcheck::JobLanguageVariable& variable) {
        return variable.name == name;
    });
}

// The dots per metre that the pHYs chunk of the file gives, x and y.
std::pair<std::uint32_t, std::uint32_t> physical_dots_per_metre(const std::string& file) {
    // Offsets count from the chunk type: x dots at +4, y at +8, the unit byte at +12, where 1
    // means metres; chunk + 13 bytes must exist to read that byte.
    const std::size_t chunk = file.find("pHYs");
    if (chunk == std::string::npos || chunk + 13 > file.size() || file[chunk + 12] != 1) {
        ADD_FAILURE() << "no pHYs chunk in metres";
        // No case expects 0, 0, so the comparison in the test fails as well.
        return {0, 0};
    }
    const auto be32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Big-endian: each byte shifts the earlier ones up, so the bytes 00 00 0F 61 give
            // 0x0F61, which is 3937.
            value = (value << 8) | static_cast<std::uint8_t>(file[at + i]);
        }
        return value;
    };
    return {be32(chunk + 4), be32(chunk + 8)};
}

class BlankPagePng : public testing::Test {
  protected:
    test_support::TempFolder folder_;
    // One output path per test, and each case of a test writes over the same file.
    const std::string png_ = folder_.file("page.png");
};

TEST_F(BlankPagePng, IsWhitePaperOfTheJobsPaperAtThePagesResolution) {
    // Sizes round to the nearest dot (826.8 gives 827, 472.4 gives 472), and the pHYs values are
    // dpi divided by 0.0254, rounded: 1200 dpi gives 47244.09, so 47244, and 100 dpi gives 3937.
    // The last case sends two rows of no bytes and still expects white paper of the A4 size.
    const struct {
        const char* what;
        jobcheck::DecodedStream stream;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t dots_per_metre_x;
        std::uint32_t dots_per_metre_y;
    } cases[] = {
        // 10 x 15 mm: 472.4 x 1417.3 dots.
        {"CUSTOM paper, 1-bit rows at 1200 x 2400 dpi",
         blank_page(custom_paper(100, 150), test_support::one_bit_image_format,
                    {"$r1200X", "$r2400Y"}),
         472, 1417, 47244, 94488},
        // 210 x 297 mm: 826.8 x 1169.3 dots.
        {"ISO_A4 SHORTEDGE, grey rows at 100 dpi",
         blank_page(a4_upright, test_support::grey_image_format, {"*t100R"}), 827, 1169, 3937,
         3937},
        {"ISO_A4 LONGEDGE, colour rows at 100 dpi",
         blank_page(a4_sideways, test_support::colour_image_format, {"*t100R"}), 1169, 827, 3937,
         3937},
        {"ISO_A4 SHORTEDGE, rows of no bytes",
         blank_page(a4_upright, test_support::grey_image_format, {"*t100R"}, {{}, {}}), 827, 1169,
         3937, 3937},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(jobcheck::write_page_png(c.stream, png_, error)) << error;
        const std::string file = test_support::read_file(png_);
        // The 8-byte signature, the IHDR length and type, the width and the height take 24 bytes,
        // so the bit depth is byte 24 and the colour type byte 25; 26 bytes must exist to read
        // both.
        ASSERT_GT(file.size(), 26u);
        // Whatever the image format, 1-bit, grey or colour, the blank picture is written as 1-bit
        // grey.
        EXPECT_EQ(file[24], 1) << "bit depth";
        EXPECT_EQ(file[25], PNG_COLOR_TYPE_GRAY) << "colour type";
        EXPECT_EQ(physical_dots_per_metre(file),
                  std::make_pair(c.dots_per_metre_x, c.dots_per_metre_y));
        // Read back as 8-bit grey, so a white pixel is 0xFF whatever depth was stored.
        const test_support::PngPicture picture = test_support::read_png_file(png_, PNG_FORMAT_GRAY);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        ASSERT_EQ(picture.pixels.size(), std::size_t{c.width} * c.height);
        EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                [](std::uint8_t pixel) { return pixel == 0xFF; }));
    }
}

// Each refusal names why the blank page has no size, and no file is made.
TEST_F(BlankPagePng, IsRefusedWhenItsPaperHasNoSizeSayingWhy) {
    using Edit = std::function<void(jobcheck::DecodedStream&)>;
    // The shared start of each refusal caused by the paper; the resolution and pixel-count
    // refusals have their own wording.
    const std::string no_size =
        "the page has no rows, and its paper has no known size to draw it blank at: ";
    // Worked sizes of the last cases: at 600 dpi, 5 m is 118110 dots and 50 m is 1181102, past the
    // 1000000 limit; at 200 dpi both fit, at 39370 x 393701, but 4922 bytes a row times 393701
    // rows is 1937796322 bytes, above 1073741824.
    const struct {
        std::string header;
        std::string resolution;
        // Applied to the decoded stream, it makes states the header builder cannot write: a
        // missing variable, a zero resolution, or a newline inside a value, which the expected
        // message shows as the two characters backslash and n.
        Edit edit;
        std::string error;
    } cases[] = {
        {header_with("@PJL SET PAPER=ISO_Z9\n@PJL SET PAPERORIENT=SHORTEDGE\n"),
         "*t100R",
         {},
         no_size + "PAPER=ISO_Z9 is no paper size the job inspector knows"},
        {a4_upright, "*t100R", [](auto& s) { erase_variable(s, "PAPER"); },
         no_size + "the job-language header has no PAPER"},
        {a4_upright, "*t100R", [](auto& s) { erase_variable(s, "PAPERORIENT"); },
         no_size + "the job-language header has no PAPERORIENT for its paper ISO_A4"},
        {a4_upright, "*t100R", [](auto& s) { set_variable(s, "PAPERORIENT", "SIDEWAYS"); },
         no_size + "PAPERORIENT=SIDEWAYS is neither SHORTEDGE nor LONGEDGE"},
        {custom_paper(100, 150), "*t100R", [](auto& s) { erase_variable(s, "PAPERWIDTH"); },
         no_size + "the job-language header has no PAPERWIDTH for its CUSTOM paper"},
        {custom_paper(100, 150), "*t100R", [](auto& s) { set_variable(s, "PAPERLENGTH", "0"); },
         no_size + "PAPERLENGTH=0 is not a positive 32-bit number of tenths of a millimetre"},
        {custom_paper(100, 150), "*t100R", [](auto& s) { set_variable(s, "PAPERWIDTH", "1\n5"); },
         no_size + "PAPERWIDTH=1\\n5 is not a positive 32-bit number of tenths of a millimetre"},
        {a4_upright, "*t100R", [](auto& s) { s.page.resolution_x = 0; },
         "the page has no rows, and its resolution of 0 x 100 dpi gives its paper no size in "
         "dots"},
        // 1 mm at 1 dpi is 0.04 dots.
        {custom_paper(10, 10),
         "*t1R",
         {},
         "a blank page of 0 x 0 pixels has no picture (it needs 1 to 1000000 pixels each way)"},
        // The largest roll, 5 x 50 m, at 600 dpi.
        {custom_paper(50000, 500000),
         "*t600R",
         {},
         "a blank page of 118110 x 1181102 pixels has no picture (it needs 1 to 1000000 pixels "
         "each way)"},
        // At 200 dpi, 4922 bytes a row of 1-bit pixels.
        {custom_paper(50000, 500000),
         "*t200R",
         {},
         "a blank page of 39370 x 393701 pixels: 1937796322 bytes of white picture that no row "
         "of the job fills (at most 1073741824 are drawn)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        jobcheck::DecodedStream stream =
            blank_page(c.header, test_support::grey_image_format, {c.resolution});
        if (c.edit) {
            c.edit(stream);
        }
        std::string error;
        // write_page_png must refuse, put the exact message in error, and leave no file at png_.
        EXPECT_FALSE(jobcheck::write_page_png(stream, png_, error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(std::filesystem::exists(png_));
    }
}

} // namespace blank_page_png_test
