/*
 * Checks the result codes of the JXMB library's two call styles. One template runs the handle
 * style for both the M2 and M1 sets, taking the five entry points as callables. The global style
 * keeps one active set per process between an Init and a Term call. JxmbGetData checks how GetData
 * sizes, splits and flags data packets. Codes seen: 0 done, 101 not opened, 103 buffer too small
 * with the needed size written back, 104 bad argument, 105 the other variant's set, 9001 data left
 * over.
 */
#include "job_output/jxmb_library.h"
#include "tests/job_output/job_output_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes only the four magic bytes; every other field keeps its zero value.
template <typename Set> void stamp(Set& set, const char* magic) {
    std::memcpy(set.magic, magic, 4);
}

// The result codes of the handle style, in both variants: arguments first,
// then the other variant's stamp, then this variant's.
template <typename Set, typename Open, typename Close, typename Header, typename Trailer,
          typename Data>
void check_handle_style(const char* own, const char* other, Open open, Close close, Header header,
                        Trailer trailer, Data data) {
    job_output_test::FixedClock clock;
    std::uint8_t buffer[512];
    std::uint32_t size = 0;
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    const std::uint8_t* input = bytes;
    std::uint32_t left = 4;

    // A null set gives 104 from every entry point.
    EXPECT_EQ(open(nullptr), 104);
    EXPECT_EQ(close(nullptr), 104);
    EXPECT_EQ(header(nullptr, buffer, &size), 104);
    EXPECT_EQ(trailer(nullptr, buffer, &size), 104);
    EXPECT_EQ(data(nullptr, &input, &left, buffer, &size, 1), 104);

    Set other_set{};
    stamp(other_set, other);
    // Copied so the next lines can prove open leaves a foreign set untouched, byte for byte.
    const Set before = other_set;
    EXPECT_EQ(open(&other_set), 105);
    EXPECT_EQ(std::memcmp(&before, &other_set, sizeof before), 0);
    // Closing a foreign set gives 101, not the 105 the other calls give.
    EXPECT_EQ(close(&other_set), 101);
    size = 0;
    // A null buffer with size 0 would be a size query; 105 shows the stamp check comes before it.
    EXPECT_EQ(header(&other_set, nullptr, &size), 105);
    EXPECT_EQ(trailer(&other_set, nullptr, &size), 105);
    EXPECT_EQ(data(&other_set, &input, &left, buffer, &size, 1), 105);

    Set unopened{};
    EXPECT_EQ(close(&unopened), 101);
    EXPECT_EQ(header(&unopened, nullptr, &size), 101);
    EXPECT_EQ(trailer(&unopened, nullptr, &size), 101);
    EXPECT_EQ(data(&unopened, &input, &left, buffer, &size, 1), 101);

    Set set{};
    ASSERT_EQ(open(&set), 0);
    EXPECT_EQ(std::memcmp(set.magic, own, 4), 0);
    // A null size pointer is a bad argument even with a buffer.
    EXPECT_EQ(header(&set, buffer, nullptr), 104);
    size = 10;
    // A null buffer is a bad argument unless size is 0, which alone makes it a size query answered
    // with 103.
    EXPECT_EQ(header(&set, nullptr, &size), 104);
    EXPECT_EQ(trailer(&set, nullptr, &size), 104);
    size = 0;
    EXPECT_EQ(header(&set, nullptr, &size), 103);
    EXPECT_GT(size, 0u);
    size = sizeof buffer;
    EXPECT_EQ(trailer(&set, buffer, &size), 0);
    // A fresh trailer is three 20-byte packet headers plus one payload byte: 61.
    EXPECT_EQ(size, 61u);
    size = sizeof buffer;
    EXPECT_EQ(data(&set, &input, &left, buffer, &size, 1), 0);
    // Four data bytes give 20 header bytes, one lead byte and four data bytes: 25.
    EXPECT_EQ(size, 25u);

    // A second open of an open set fills the defaults again.
    set.trailer_mode = 2;
    // Reopening an open set succeeds and resets trailer_mode to its default of -1.
    EXPECT_EQ(open(&set), 0);
    EXPECT_EQ(set.trailer_mode, -1);

    EXPECT_EQ(close(&set), 0);
    // Close overwrites the magic with FF bytes, so later calls see an unopened set.
    EXPECT_EQ(std::memcmp(set.magic, "\xFF\xFF\xFF\xFF", 4), 0);
    EXPECT_EQ(close(&set), 101);
    size = 0;
    EXPECT_EQ(header(&set, nullptr, &size), 101);
}

TEST(JxmbApi, HandleStyleResultCodesM2) {
    check_handle_style<JXMBAttrSet>("  M2", "  M1", JXMBLib_Open, JXMBLib_Close,
                                    JXMBLib_CreateHeader, JXMBLib_CreateTrailer, JXMBLib_GetData);
}

TEST(JxmbApi, HandleStyleResultCodesM1) {
    check_handle_style<JXMBAttrSetM1>("  M1", "  M2", JXMBLib_OpenM1, JXMBLib_CloseM1,
                                      JXMBLib_CreateHeaderM1, JXMBLib_CreateTrailerM1,
                                      JXMBLib_GetDataM1);
}

TEST(JxmbApi, GlobalStyleFlags) {
    job_output_test::FixedClock clock;
    JXMBAttrSet set{};
    JXMBAttrSetM1 set_m1{};
    std::uint8_t buffer[512];
    std::uint32_t size = 0;
    const std::uint8_t bytes[3] = {7, 8, 9};
    const std::uint8_t* input = bytes;
    std::uint32_t left = 3;

    // Before any Init, the global calls return 101.
    EXPECT_EQ(JXMBLib_CreateHeaderGlobal(&set, nullptr, &size), 101);
    EXPECT_EQ(JXMBLib_CreateTrailerGlobalM1(&set_m1, nullptr, &size), 101);
    EXPECT_EQ(JXMBLib_GetDataGlobal(&input, &left, buffer, &size, 1), 101);

    EXPECT_EQ(JXMBLib_InitGlobal(nullptr), 104);
    ASSERT_EQ(JXMBLib_InitGlobal(&set), 0);
    // The global style leaves the magic unset while date_mode gets its default.
    EXPECT_EQ(set.magic[0], 0); // no stamp in the global style
    EXPECT_EQ(set.date_mode, 1);
    // While an M2 global set is active, the M1 variant is refused with 105.
    EXPECT_EQ(JXMBLib_InitGlobalM1(&set_m1), 105);
    EXPECT_EQ(JXMBLib_CreateHeaderGlobalM1(&set_m1, nullptr, &size), 105);
    EXPECT_EQ(JXMBLib_CreateHeaderGlobal(nullptr, nullptr, &size), 104);
    EXPECT_EQ(JXMBLib_CreateHeaderGlobal(&set, nullptr, nullptr), 104);
    size = 0;
    EXPECT_EQ(JXMBLib_CreateHeaderGlobal(&set, nullptr, &size), 103);
    // A fresh M2 header needs 255 bytes.
    EXPECT_EQ(size, 255u);
    size = sizeof buffer;
    EXPECT_EQ(JXMBLib_CreateTrailerGlobal(&set, buffer, &size), 0);
    EXPECT_EQ(size, 61u);
    set.trailer_mode = 0;
    // The trailer also runs the trailer-mode check, so mode 0 gives 1005.
    EXPECT_EQ(JXMBLib_CreateTrailerGlobal(&set, buffer, &size), 1005);
    size = sizeof buffer;
    EXPECT_EQ(JXMBLib_GetDataGlobal(&input, &left, buffer, &size, 1), 0);
    // Three data bytes give 20 + 1 + 3 = 24.
    EXPECT_EQ(size, 24u);
    // Term ends the global session, and later calls see 101 again.
    JXMBLib_TermGlobal();
    EXPECT_EQ(JXMBLib_CreateHeaderGlobal(&set, nullptr, &size), 101);

    ASSERT_EQ(JXMBLib_InitGlobalM1(&set_m1), 0);
    EXPECT_EQ(JXMBLib_InitGlobal(&set), 105);
    EXPECT_EQ(JXMBLib_CreateTrailerGlobal(&set, nullptr, &size), 105);
    size = 0;
    EXPECT_EQ(JXMBLib_CreateHeaderGlobalM1(&set_m1, nullptr, &size), 103);
    // A fresh M1 header needs 259 bytes.
    EXPECT_EQ(size, 259u);
    input = bytes;
    left = 3;
    size = sizeof buffer;
    // last 0 still succeeds; GetDataGlobal serves whichever variant is active.
    EXPECT_EQ(JXMBLib_GetDataGlobal(&input, &left, buffer, &size, 0), 0);
    JXMBLib_TermGlobalM1();
    // After the M1 term, no variant is active and GetDataGlobal returns 101.
    EXPECT_EQ(JXMBLib_GetDataGlobal(&input, &left, buffer, &size, 1), 101);
}

class JxmbGetData : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(JXMBLib_Open(&set_), 0); }

    // GetData advances input_ and lowers left_ through the pointers by the bytes it consumed.
    std::int32_t get(std::uint32_t& size, std::uint8_t last) {
        return JXMBLib_GetData(&set_, &input_, &left_, output_.data(), &size, last);
    }

    JXMBAttrSet set_{};
    // The 0x5A filler makes the data bytes easy to spot in the output, and 200000 bytes is more
    // than any left_ used here.
    std::vector<std::uint8_t> data_ = std::vector<std::uint8_t>(200000, 0x5A);
    const std::uint8_t* input_ = data_.data();
    std::uint32_t left_ = 0;
    std::vector<std::uint8_t> output_ = std::vector<std::uint8_t>(100000);
};

TEST_F(JxmbGetData, SizeRules) {
    left_ = 10;
    std::uint32_t size = 21;
    // 21 bytes cannot hold a header, a lead byte and one data byte. The answer 65555 is 20 + 1 +
    // 65534, the largest packet.
    EXPECT_EQ(get(size, 1), 103);
    EXPECT_EQ(size, 65555u);
    size = 0;
    // A size query with all data pointers null still answers 103.
    EXPECT_EQ(JXMBLib_GetData(&set_, nullptr, nullptr, nullptr, &size, 0), 103);
    EXPECT_EQ(size, 65555u);
    EXPECT_EQ(JXMBLib_GetData(&set_, &input_, &left_, output_.data(), nullptr, 1), 104);
    size = 100;
    EXPECT_EQ(JXMBLib_GetData(&set_, nullptr, &left_, output_.data(), &size, 1), 104);
    const std::uint8_t* missing = nullptr;
    EXPECT_EQ(JXMBLib_GetData(&set_, &missing, &left_, output_.data(), &size, 1), 104);
    EXPECT_EQ(JXMBLib_GetData(&set_, &input_, nullptr, output_.data(), &size, 1), 104);
    EXPECT_EQ(JXMBLib_GetData(&set_, &input_, &left_, nullptr, &size, 1), 104);

    // Room for one data byte: the packet is flagged "more" although marked last.
    size = 22;
    // 9001 reports data left over. The length field 00 02 counts the lead byte plus one data byte,
    // and input advances by one.
    EXPECT_EQ(get(size, 1), 9001);
    EXPECT_EQ(size, 22u);
    EXPECT_EQ(left_, 9u);
    EXPECT_EQ(input_, data_.data() + 1);
    const std::vector<std::uint8_t> one_byte = {0xCD, 0xCA, 0x10, 0x02, 0x00, 0x1A, 0x00, 0x01,
                                                0x00, 0x02, 0,    0,    0,    0,    0,    0,
                                                0,    0,    0,    0,    0x01, 0x5A};
    EXPECT_EQ(std::vector<std::uint8_t>(output_.begin(), output_.begin() + 22), one_byte);

    // The rest fits: flagged last.
    size = 100;
    EXPECT_EQ(get(size, 1), 0);
    // The nine bytes left give 20 + 1 + 9 = 30.
    EXPECT_EQ(size, 30u);
    EXPECT_EQ(output_[3], 0x00);
    EXPECT_EQ(left_, 0u);
}

TEST_F(JxmbGetData, LargeSizeIsLoweredAndPiecesFollowTheLastMark) {
    left_ = 70000;
    std::uint32_t size = 100000;
    // A size above the largest packet is lowered to 65555. The length field FF FF is 65535, which
    // is 1 + 65534.
    EXPECT_EQ(get(size, 1), 9001);
    EXPECT_EQ(size, 65555u);
    EXPECT_EQ(output_[3], 0x02);
    EXPECT_EQ(output_[8], 0xFF);
    EXPECT_EQ(output_[9], 0xFF);
    size = 100000;
    EXPECT_EQ(get(size, 1), 0);
    // 70000 - 65534 = 4466 bytes remain, so the packet is 4466 + 21 = 4487 bytes.
    EXPECT_EQ(size, 70000u - 65534u + 21u);
    EXPECT_EQ(output_[3], 0x00);

    // A piece not marked last keeps "more" on its final packet.
    left_ = 5;
    size = 100;
    // With last 0, even the packet that empties the input keeps flag 0x02.
    EXPECT_EQ(get(size, 0), 0);
    EXPECT_EQ(output_[3], 0x02);
}

} // namespace
