/*
 * Checks four small device helpers in isolation against fixed inputs and expected outputs. Only
 * the debug-box test touches shared state, the list of message boxes the platform layer records,
 * so it clears that list before and after its two calls.
 */
#include "device/compress_raster_row.h"
#include "device/debug_box.h"
#include "device/swap_black_and_white.h"
#include "device/wide_string_length.h"
#include "platform/win/message_boxes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Rgb = std::array<std::uint8_t, 3>;

TEST(SwapBlackAndWhiteTest, ExchangesOnlyPureBlackAndPureWhite) {
    // Each pair is input then expected output; the near-white and near-black rows differ by one in
    // a single channel, so only an exact 255 or 0 in all three channels may swap.
    const std::array<std::pair<Rgb, Rgb>, 5> cases{{
        {{255, 255, 255}, {0, 0, 0}},
        {{0, 0, 0}, {255, 255, 255}},
        {{255, 255, 254}, {255, 255, 254}},
        {{0, 0, 1}, {0, 0, 1}},
        {{12, 34, 56}, {12, 34, 56}},
    }};
    for (const auto& [in, out] : cases) {
        Rgb rgb = in;
        swap_black_and_white(rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(rgb, out);
    }
}

TEST(WideStringLengthTest, CountsSixteenBitUnits) {
    EXPECT_EQ(wide_string_length(u""), 0u);
    EXPECT_EQ(wide_string_length(nullptr), 0u);
    EXPECT_EQ(wide_string_length(u"TK2200"), 6u);
    // U+1F5A8 lies above U+FFFF and takes two units, and the x makes three.
    EXPECT_EQ(wide_string_length(u"\U0001F5A8x"), 3u) << "a surrogate pair is two units";
}

TEST(CompressRasterRowTest, GivesTheBytesWrittenOrRefusesAnOutputTooSmall) {
    const std::vector<std::uint8_t> row{0x41, 0x42, 0x42, 0x42, 0x43};
    std::vector<std::uint8_t> output(16, 0xEE);
    // The three equal 0x42 bytes become the pair FE 42 while each lone byte is preceded by 00, so
    // five input bytes give six.
    ASSERT_EQ(compress_raster_row(row.data(), 5, output), 6);
    EXPECT_EQ(std::vector<std::uint8_t>(output.begin(), output.begin() + 6),
              (std::vector<std::uint8_t>{0x00, 0x41, 0xFE, 0x42, 0x00, 0x43}));

    // Six bytes are needed, so five must give -1 and leave every byte at its 0xEE fill.
    std::vector<std::uint8_t> small(5, 0xEE);
    EXPECT_EQ(compress_raster_row(row.data(), 5, small), -1);
    EXPECT_EQ(small, std::vector<std::uint8_t>(5, 0xEE));
}

TEST(DebugBoxTest, NamesTheFailedCallWithoutOwnerUnderTheCaptionDebug) {
    platform::clear_message_boxes();
    show_debug_box(Failed_Call::xform_preproc);
    show_debug_box(Failed_Call::send_job_start);
    const auto& boxes = platform::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"hbc_xform_preproc3 error");
    EXPECT_EQ(boxes[1].text, u"VRALG_SendJobStart() error");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, u"Debug");
        EXPECT_EQ(box.type, MB_ICONERROR);
    }
    platform::clear_message_boxes();
}

} // namespace
