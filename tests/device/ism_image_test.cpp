/*
 * Tests for raster_plotter_draw_dci_ism_image, which asks an image source for an image strip by
 * strip and draws each strip onto a drawing page. Each test builds a DrawingPage for a colour
 * system and background and sometimes sets a clip contour. It then wraps a fake HT_Image_Source
 * whose record is passed to the drawer and checks what the source was asked for and given back,
 * and what the page holds afterwards. The Atil::TestControls counters and switches watch or break
 * the temporary images built for strips. Tests that change those switches call reset before their
 * checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "device/raster_ism_image.h"
#include "platform/host/ht_contour_set.h"
#include "platform/host/ht_image_source.h"
#include "platform/imaging/imaging_test_controls.h"
#include "tests/device/drawing_fixture.h"

namespace {

// 0x00FFFFFF is used as the page background in every case that passes a background explicitly.
constexpr std::int32_t kWhite = 0x00FFFFFF; // the background setting
// Image-source pixels are written as 0xAARRGGBB, so this is black with full alpha; the
// direct-drawing test reads red from bits 16 to 23 the same way.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// A 32-bit page pixel from its bytes in memory order.
std::uint32_t page_value(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         std::uint8_t alpha) {
    const std::uint8_t bytes[4] = {red, green, blue, alpha};
    std::uint32_t value = 0;
    // memcpy puts the bytes into the word in memory order, so the numeric result depends on host
    // byte order, just as the page's stored pixels do.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A single square reaching a million units each way covers any page, so setting it turns on the
// contour-dependent code paths without hiding any pixel.
HT_Smart_Pointer<HT_Contour_Set_Data> whole_page_contour() {
    HT_Smart_Pointer<HT_Contour_Set_Data> contour(host_new<HT_Contour_Set_Data>());
    contour->add_contour({{-1e6f, -1e6f}, {1e6f, -1e6f}, {1e6f, 1e6f}, {-1e6f, 1e6f}});
    return contour;
}

// The expected row range of one requested strip, in the image's own row numbers; the first row is
// the lower number.
struct Drawn {
    std::int32_t first_row;
    std::int32_t last_row;
};

// One strip-cutting scenario: colour system, page background, whether a clip contour is set, image
// size, and the strips expected in request order.
struct StripCase {
    const char* name;
    int color_system;
    std::int32_t back;
    bool contour;
    std::int32_t width;
    std::int32_t height;
    std::vector<Drawn> strips;
};

// How an image is cut into strips: rows per strip from the 512 KB budget by
// pixel form, at least one row, at most the image; the first strip is the
// top of the image.
TEST_F(DrawingTest, StripsOfAtMost512KilobytesFromTheTop) {
    // The source's bottom row number, so an image of height h spans rows 7 to 6 + h.
    constexpr std::int32_t bottom = 7;
    // Rows per strip is 524288 bytes over the bytes in a row. For example, Rgb32 at 1000 x 4 bytes
    // gives 131 rows, so 300 rows split as 131, 131, 38 from the top: 176..306, 45..175, 7..44.
    // 8-bit at 1000 gives 524 rows. The 1001-wide case expects 522, which matches rows padded to
    // 1004 bytes. 2-bit at width 100 gives 5242, so it is kept at one byte per pixel. A
    // 200000-wide 32-bit row exceeds the budget and still gets one row.
    const StripCase cases[] = {
        {"Rgb32", 1, kWhite, false, 1000, 300, {{176, 306}, {45, 175}, {7, 44}}},
        {"Index8Width1000", 0, kWhite, false, 1000, 600, {{83, 606}, {7, 82}}},
        {"Index8Width1001", 0, kWhite, false, 1001, 600, {{85, 606}, {7, 84}}},
        {"OneBitCappedAtTheHeight", 2, kWhite, true, 100, 50, {{7, 56}}},
        {"TwoBit", 2, kWhite, false, 100, 6000, {{765, 6006}, {7, 764}}},
        {"OneStripOf100", 1, kWhite, false, 1310, 100, {{7, 106}}},
        {"TwoStripsOf100And1", 1, kWhite, false, 1310, 101, {{8, 107}, {7, 7}}},
        {"Rgb32TooWideForTheBudget", 1, kWhite, false, 200000, 3, {{9, 9}, {8, 8}, {7, 7}}},
        {"Index8Width200000", 0, kWhite, false, 200000, 3, {{8, 9}, {7, 7}}},
    };
    for (const StripCase& c : cases) {
        const DrawingPage page(c.color_system, 300, c.back);
        if (c.contour) {
            page.rendition()->set_clip_contour(whole_page_contour());
        }
        // Every pixel is opaque black; the source's left column is -5 and its bottom row is
        // `bottom`.
        HT_Image_Source source(
            c.width, c.height, [](std::int32_t, std::int32_t) { return kOpaqueBlack; }, -5, bottom);
        // The {-3, 2, 0} placement is expected not to change the requested rows or columns, which
        // are in source coordinates.
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {-3, 2, 0},
                                          &source.record());
        ASSERT_EQ(source.requests().size(), c.strips.size()) << c.name;
        for (std::size_t i = 0; i < c.strips.size(); ++i) {
            const Ism_Request& request = source.requests()[i].request;
            // Every request carries the total strip count; strip numbers count from 1 in the order
            // requested.
            EXPECT_EQ(request.strip_count, static_cast<std::int16_t>(c.strips.size())) << c.name;
            EXPECT_EQ(request.strip_number, static_cast<std::int16_t>(i + 1)) << c.name;
            EXPECT_EQ(request.first_row, c.strips[i].first_row) << c.name << " " << i;
            EXPECT_EQ(request.last_row, c.strips[i].last_row) << c.name << " " << i;
            EXPECT_EQ(request.left, -5);
            // Each strip spans the full width, so right is left + width - 1, for example -5 + 1000
            // - 1 = 994.
            EXPECT_EQ(request.right, -5 + c.width - 1);
            // area_copy must repeat the same rectangle as left, first_row, right, last_row, in
            // that order.
            EXPECT_EQ(request.area_copy[0], request.left);
            EXPECT_EQ(request.area_copy[1], request.first_row);
            EXPECT_EQ(request.area_copy[2], request.right);
            EXPECT_EQ(request.area_copy[3], request.last_row);
        }
        EXPECT_EQ(source.releases().size(), c.strips.size()) << c.name;
        // Every strip handed out must have been given back by the end.
        EXPECT_EQ(source.strips_out(), 0);
    }
}

// One pixel-form scenario for the first request: inputs, then the expected kind, depth, three
// colours, leading palette entries and final request serial.
struct RequestCase {
    const char* name;
    int color_system;
    std::int32_t back;
    bool direct;
    bool contour;
    std::int32_t kind;
    std::int16_t bits_per_pixel;
    std::array<std::uint8_t, 3> color_a;
    std::array<std::uint8_t, 3> color_b;
    std::array<std::uint8_t, 3> color_c;
    // Only these leading entries are compared; any later palette entries are not checked.
    std::vector<Ism_Palette_Entry> palette; // the first entries
    std::int32_t serial_after;              // the request's serial is 6
};

// The request by pixel form: kind, depth, the three colours (the first two
// bytes of some overwritten by a 16-bit value), the palette and how far the
// serial advances; and the fields passed on or fixed.
TEST_F(DrawingTest, RequestByPixelForm) {
    // A background distinct from white so its bytes can be recognised in color_a.
    const std::int32_t back = 0x00332211; // red 0x11, green 0x22, blue 0x33
    const std::array<std::uint8_t, 3> key = {'*', 'N', 'W'};
    const std::array<std::uint8_t, 3> source_color = {0x34, 0x56, 0xFF};
    // Cases differ by colour system, direct flag, contour and background. Index8 and both 2-bit
    // forms advance the serial twice (5 to 7), the others once. With colour system 2, OneBit
    // (contour, not direct, background `back`) gets the one-bit kind. TwoBitDark differs only in
    // background 0 and stays 2-bit at one byte. In the 16-bit-overwritten colours, color_c's first
    // byte 42 is the index given to set_color.
    const RequestCase cases[] = {
        {"Rgb32Temporary",
         1,
         back,
         false,
         false,
         ism_kind::four_bytes,
         32,
         {0x11, 0x22, 0x33},
         key,
         source_color,
         {},
         6},
        {"Rgb32Direct",
         1,
         back,
         true,
         false,
         ism_kind::four_bytes,
         32,
         {0x11, 0x22, 0x33},
         key,
         source_color,
         {},
         6},
        {"Index8",
         0,
         back,
         false,
         false,
         ism_kind::one_byte,
         8,
         {0, 0, 0x33},
         {254, 0, 'W'},
         {42, 0, 0xFF},
         {{0x11, 0x22, 0x33}, {0, 0, 0}, {0, 0, 51}},
         7},
        {"OneBit",
         2,
         back,
         false,
         true,
         ism_kind::one_bit,
         1,
         {1, 0, 0x33},
         {0, 0, 'W'},
         {1, 0, 0xFF},
         {{255, 255, 255}, {0, 0, 0}},
         6},
        {"TwoBitLight",
         2,
         back,
         false,
         false,
         ism_kind::one_byte,
         2,
         {2, 0, 0x33},
         {0, 0, 'W'},
         {1, 0, 0xFF},
         {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}},
         7},
        {"TwoBitDirectWithContour",
         2,
         back,
         true,
         true,
         ism_kind::one_byte,
         2,
         {2, 0, 0x33},
         {0, 0, 'W'},
         {1, 0, 0xFF},
         {{255, 255, 255}, {0, 0, 0}},
         7},
        {"TwoBitDark",
         2,
         0,
         false,
         true,
         ism_kind::one_byte,
         2,
         {1, 0, 0},
         {0, 0, 'W'},
         {2, 0, 0xFF},
         {{255, 255, 255}, {0, 0, 0}},
         7},
    };
    for (const RequestCase& c : cases) {
        const DrawingPage page(c.color_system, 300, c.back);
        // Sets the drawing colour and the index 42 that shows up in color_c of the 8-bit request.
        page.rendition()->set_color(0xFF00FF00, 42);
        if (c.contour) {
            page.rendition()->set_clip_contour(whole_page_contour());
        }
        // Starting at 5 makes the request serial 6 and lets the final value show how many times it
        // advanced.
        page.access().request_serial() = 5;
        HT_Image_Source source(2, 2, std::vector<std::uint32_t>{0, 0, 0, 0});
        Ism_Source& record = source.record();
        record.direct = c.direct ? 1 : 0;
        // Values above 0xFF: only their low bytes appear in the 32-bit color_c, 0x1234 to 0x34 and
        // 0x1FF to 0xFF.
        record.color[0] = 0x1234;
        record.color[1] = 0x56;
        record.color[2] = 0x1FF;
        record.host_value_64 = 0x0102030405060708u;
        record.host_value_32 = 0xABCD1234u;
        // Nine distinct doubles so the first and last of host_values can be checked as passed
        // through unchanged.
        for (int i = 0; i < 9; ++i) {
            record.host_values[i] = i + 0.5;
        }
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0}, &record);
        ASSERT_EQ(source.requests().size(), 1u) << c.name;
        const HT_Image_Source::Received& received = source.requests()[0];
        const Ism_Request& request = received.request;
        EXPECT_EQ(request.kind, c.kind) << c.name;
        EXPECT_EQ(request.bits_per_pixel, c.bits_per_pixel) << c.name;
        // to_array turns the three raw colour bytes into a std::array so they compare with the
        // case's expectation in one step.
        EXPECT_EQ(std::to_array(request.color_a.bytes), c.color_a) << c.name;
        EXPECT_EQ(std::to_array(request.color_b.bytes), c.color_b) << c.name;
        EXPECT_EQ(std::to_array(request.color_c.bytes), c.color_c) << c.name;
        for (std::size_t k = 0; k < c.palette.size(); ++k) {
            EXPECT_EQ(received.palette[k].red, c.palette[k].red) << c.name << " " << k;
            EXPECT_EQ(received.palette[k].green, c.palette[k].green) << c.name << " " << k;
            EXPECT_EQ(received.palette[k].blue, c.palette[k].blue) << c.name << " " << k;
        }
        EXPECT_EQ(request.serial, 6) << c.name;
        // The page's serial must be left at the last value handed out, 6 or 7 depending on pixel
        // form.
        EXPECT_EQ(page.access().request_serial(), c.serial_after) << c.name;

        EXPECT_EQ(request.host_value_64, 0x0102030405060708u);
        EXPECT_EQ(request.host_value_16, 0x1234);
        // These fields have no input in the record and must be zeroed on every request; one must
        // be exactly 1.0.
        EXPECT_EQ(request.zero_2c, 0);
        EXPECT_EQ(request.zero_50, 0);
        EXPECT_EQ(request.one, 1.0);
        EXPECT_EQ(request.host_values[0], 0.5);
        EXPECT_EQ(request.host_values[8], 8.5);
        EXPECT_EQ(request.zero_a8, 0);
        EXPECT_EQ(request.zero_b0, 0u);
        EXPECT_EQ(request.zero_b8[0] | request.zero_b8[1], 0);
        EXPECT_EQ(request.zero_d8[0] | request.zero_d8[1] | request.zero_d8[2], 0);
        // The source recorded busy at the moment of the request; the release log shows it is
        // cleared to 0 before the strip is given back.
        EXPECT_EQ(received.busy, 1) << "busy while a strip is requested";
        EXPECT_EQ(source.releases(), std::vector<std::uint8_t>{0}) << "idle when it goes back";
        // The request points at a clip outline only when a contour was set on the rendition.
        EXPECT_EQ(request.clip_outline != nullptr, c.contour) << c.name;
    }
}

// The serial is incremented before use and skips 0. From -1 it gives 1. From -2 the 8-bit form
// takes -1, then skips 0 to land on 1. From INT32_MAX it wraps to INT32_MIN without stopping
// there.
TEST_F(DrawingTest, RequestSerialNeverHoldsZero) {
    const struct {
        int color_system;
        std::int32_t before;
        std::int64_t requested;
        std::int32_t after;
    } cases[] = {
        {1, -1, 1, 1}, {0, -1, 1, 2}, {0, -2, -1, 1}, {1, INT32_MAX, INT32_MIN, INT32_MIN}};
    for (const auto& c : cases) {
        const DrawingPage page(c.color_system);
        page.access().request_serial() = c.before;
        HT_Image_Source source(1, 1, std::vector<std::uint32_t>{0});
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                          &source.record());
        ASSERT_EQ(source.requests().size(), 1u);
        EXPECT_EQ(source.requests()[0].request.serial, c.requested) << c.before;
        EXPECT_EQ(page.access().request_serial(), c.after) << c.before;
    }
}

// The clip contour's points rounded to pixels, with the contour set's two
// values of its own.
TEST_F(DrawingTest, RequestCarriesTheClipOutline) {
    const DrawingPage page(1);
    const HT_Smart_Pointer<HT_Contour_Set_Data> contour(host_new<HT_Contour_Set_Data>());
    // Rounding is to the nearest integer with halves going up: 1.5 to 2, 2.5 to 3, -2.5 to -2,
    // -0.5 to 0, 10.4 to 10, 7.49 to 7.
    contour->add_contour({{1.5f, 2.5f}, {-2.5f, 10.4f}, {7.49f, -0.5f}});
    // 3e10 is beyond int32 and must saturate to INT32_MAX; -2.6 rounds to -3.
    contour->add_contour({{-2.6f, 3e10f}, {0, 0}, {1, 1}});
    page.rendition()->set_clip_contour(contour);
    HT_Image_Source source(1, 1, std::vector<std::uint32_t>{0});
    raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0}, &source.record());
    ASSERT_EQ(source.requests().size(), 1u);
    EXPECT_EQ(source.requests()[0].clip_outline,
              (std::vector<std::int32_t>{2, 3, -2, 10, 7, 0, -3, INT32_MAX, 0, 0, 1, 1}));
    // 6 matches the total point count of the two contours and 2 the contour count.
    EXPECT_EQ(source.requests()[0].request.clip_value_32, 6);
    EXPECT_EQ(source.requests()[0].request.clip_value_64, 2u);
}

// A direct 32-bit row: transparent pixels and those of the key colour leave
// the page; each run of others is put, black and white exchanged; pixels off
// the page are dropped.
TEST_F(DrawingTest, DirectRgb32StripsSkipTransparentAndKeyPixels) {
    const DrawingPage page(1);
    const std::uint32_t before = page_value(9, 9, 9, 9);
    page.fill(before);
    // Six pixels, in order: transparent red, opaque red, a colour expected to leave the page
    // unchanged, opaque blue, opaque black and opaque green.
    HT_Image_Source source(6, 1,
                           std::vector<std::uint32_t>{0x00FF0000u, 0xFFFF0000u, 0xFF2A4E57u,
                                                      0xFF0000FFu, kOpaqueBlack, 0xFF00FF00u});
    source.record().direct = 1;
    // The row starts four columns before the last column W, so pixels 0 to 4 land on the page and
    // pixel 5 falls past W.
    const std::int32_t x = page.W - 4;
    raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {x, 3, 0}, &source.record());
    // Device row y maps to page row H - y, so source row 3 is page row H - 3.
    const std::int32_t row = page.H - 3;
    PixelValues expected;
    expected[{x + 1, row}] = page_value(255, 0, 0, 255);
    expected[{x + 3, row}] = page_value(0, 0, 255, 255);
    // Black is expected as white; pixels 0 and 2 leave the page's fill, and pixel 5 is dropped.
    expected[{x + 4, row}] = page_value(255, 255, 255, 255);
    PixelValues changed;
    for (const auto& [pixel, value] : page.contents()) {
        if (value != before) {
            changed[pixel] = value;
        }
    }
    EXPECT_EQ(changed, expected);
}

// 2-bit codes: 1 ink, 2 and 3 paper, anything else leaves the pixel; the
// same strip on an inked and on a blank page.
TEST_F(DrawingTest, DirectTwoBitStripsPutInkAndPaper) {
    // Run once on a page filled with 0 and once with 1, so both ink and paper codes are seen to
    // change a pixel.
    for (const std::uint32_t before : {0u, 1u}) {
        const DrawingPage page(2, 300, kWhite);
        page.fill(before);
        HT_Image_Source source(7, 1, std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0});
        // Seven raw one-byte codes replace the pixel data; the last two fall past column W.
        source.deliver_bytes({0, 1, 2, 3, 4, 1, 1}, 7);
        const std::int32_t x = page.W - 4;
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {x, 0, 0},
                                          &source.record());
        // Source row 0 maps to page row H.
        const std::int32_t row = page.H;
        std::vector<std::uint32_t> got;
        for (std::int32_t column = x; column <= page.W; ++column) {
            got.push_back(page.pixel(column, row));
        }
        EXPECT_EQ(got, (std::vector<std::uint32_t>{before, 1, 0, 0, before})) << before;
        // On a blank page only the one inked pixel is marked; on an inked page every pixel but the
        // two set to paper stays marked.
        EXPECT_EQ(page.marked().size(),
                  before == 0 ? 1u : static_cast<std::size_t>((page.W + 1) * (page.H + 1) - 2));
    }
}

// In temporary-image modes the strip is built whole and pasted at its top
// left; 8-bit strips hold palette indexes, 1-bit strips ink where black.
TEST_F(DrawingTest, TemporaryImageStripsArePastedAtTheirTopLeft) {
    {
        // The first block covers colour system 0, where the strip holds palette indexes.
        const DrawingPage page(0);
        const HT_Palette& palette = page.access().palette();
        const int entries[] = {5, 100, 200, 230};
        std::vector<std::uint32_t> pixels;
        for (const int entry : entries) {
            // Each source pixel is the colour of a chosen palette entry, so the page is expected
            // to hold those entry numbers back.
            pixels.push_back(palette.get_entry(entry));
        }
        HT_Image_Source source(2, 2, pixels);
        // Padding in each delivered row must not shift the pasted pixels.
        source.pad_rows(3);
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {4, 6, 0},
                                          &source.record());
        // The image spans source rows 6 and 7, and the top one, row 7, is page row H - 7, so the
        // strip's top left is placed there.
        const std::int32_t top = page.H - 7;
        EXPECT_EQ(page.contents(),
                  (PixelValues{
                      {{4, top}, 5}, {{5, top}, 100}, {{4, top + 1}, 200}, {{5, top + 1}, 230}}));
    }
    {
        const DrawingPage page(2, 300, kWhite);
        page.rendition()->set_clip_contour(whole_page_contour());
        // With the contour set, colour system 2 takes the one-bit form: black at column -1 is off
        // the page, white leaves column 0 clear, and the dark grey at column 1 is expected to ink.
        HT_Image_Source source(3, 1,
                               std::vector<std::uint32_t>{kOpaqueBlack, 0xFFFFFFFFu, 0xFF101010u});
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {-1, 0, 0},
                                          &source.record());
        EXPECT_EQ(page.marked(), (PixelSet{{1, page.H}}));
        EXPECT_EQ(source.requests()[0].request.kind, ism_kind::one_bit);
    }
}

// Each strip built in a temporary image is pasted with the flag set for
// 8-bit strips and clear for the others; strips drawn directly are not
// pasted.
TEST_F(DrawingTest, PasteFlagIsSetForEightBitStripsOnly) {
    // TwoBitDirect has direct clear, yet with no contour colour system 2 is expected to paste
    // nothing, as if drawn directly; Index8 and Rgb32Temporary both split into two strips.
    const struct {
        const char* name;
        int color_system;
        bool direct;
        bool contour;
        std::int32_t width;
        std::int32_t height;
        std::size_t strips;
        int flagged;
        int unflagged;
    } cases[] = {
        {"Index8", 0, false, false, 1000, 525, 2, 2, 0},
        {"Rgb32Temporary", 1, false, false, 1310, 101, 2, 0, 2},
        {"OneBit", 2, false, true, 100, 50, 1, 0, 1},
        {"Rgb32Direct", 1, true, false, 1310, 101, 2, 0, 0},
        {"TwoBitDirect", 2, false, false, 1000, 525, 2, 0, 0},
    };
    for (const auto& c : cases) {
        const DrawingPage page(c.color_system, 300, kWhite);
        if (c.contour) {
            page.rendition()->set_clip_contour(whole_page_contour());
        }
        HT_Image_Source source(c.width, c.height,
                               [](std::int32_t, std::int32_t) { return kOpaqueBlack; });
        source.record().direct = c.direct ? 1 : 0;
        // The paste counters are cumulative, so each case compares differences across the one
        // draw.
        const int flagged_before = Atil::TestControls::pastesFlagged(true);
        const int unflagged_before = Atil::TestControls::pastesFlagged(false);
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                          &source.record());
        EXPECT_EQ(source.requests().size(), c.strips) << c.name;
        EXPECT_EQ(Atil::TestControls::pastesFlagged(true) - flagged_before, c.flagged) << c.name;
        EXPECT_EQ(Atil::TestControls::pastesFlagged(false) - unflagged_before, c.unflagged)
            << c.name;
    }
}

// A 32-bit image of 1310 x 101 in two strips of 100 and 1 rows, the last in
// an image of its own, placed so that the page shows where the strips meet
// (device row 5); its pixels carry their row from the top in red and their
// column in green.
TEST_F(DrawingTest, TemporaryRgb32StripsMeetWithoutGapOrOverlap) {
    const int images_before = Atil::TestControls::liveImages();
    const DrawingPage page(1);
    // Red holds the row from the top, green the column's low 8 bits, blue is fixed at 0x40, so a
    // misplaced or doubled row shows up in the page.
    const auto pixel = [](std::int32_t column, std::int32_t row) {
        return 0xFF000000u | static_cast<std::uint32_t>(row) << 16 |
               static_cast<std::uint32_t>(column & 0xFF) << 8 | 0x40u;
    };
    HT_Image_Source source(1310, 101, pixel);
    raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {-2, 5, 0},
                                      &source.record());
    ASSERT_EQ(source.requests().size(), 2u);
    PixelValues expected;
    for (std::int32_t y = 5; y <= page.H; ++y) {
        for (std::int32_t column = 0; column <= page.W; ++column) {
            // Placed at {-2, 5}, the image spans device rows 5 to 105. Page column c shows source
            // column c + 2, and device row y shows row 105 - y from the top. Row 5 comes from the
            // one-row last strip and row 6 from the first.
            const std::uint32_t color = pixel(column + 2, 105 - y);
            expected[{column, page.H - y}] = page_value(static_cast<std::uint8_t>(color >> 16),
                                                        static_cast<std::uint8_t>(color >> 8),
                                                        static_cast<std::uint8_t>(color), 255);
        }
    }
    EXPECT_EQ(page.contents(), expected);
    // Every temporary strip image must be freed; the one remaining is the page.
    EXPECT_EQ(Atil::TestControls::liveImages(), images_before + 1) << "only the page is left";
}

TEST_F(DrawingTest, StripErrorsEndTheDrawingAfterGivingTheStripBack) {
    // error_at picks the strip whose return reports an error, and second_field selects which error
    // field is set. no_strip_at picks the strip for which the source returns nothing. The expected
    // releases and busy flag show that a strip given out is always given back with busy cleared,
    // while a strip never received is not given back and busy stays 1.
    const struct {
        const char* name;
        int error_at;
        bool second_field;
        int no_strip_at;
        std::size_t requests;
        std::vector<std::uint8_t> releases;
        std::uint8_t busy_after;
        bool first_strip_drawn;
    } cases[] = {
        {"ErrorAtFirst", 1, false, 0, 1, {0}, 0, false},
        {"SecondErrorAtSecond", 2, true, 0, 2, {0, 0}, 0, true},
        {"NoStripAtSecond", 0, false, 2, 2, {0}, 1, true},
    };
    for (const auto& c : cases) {
        // Both the 8-bit and 32-bit temporary-image paths must stop the same way.
        for (const int color_system : {0, 1}) {
            const DrawingPage page(color_system, 300, kWhite);
            // Two strips of 100 and 1 rows at 32 bits, the first of 524 and 1 at 8.
            const std::int32_t width = color_system == 1 ? 1310 : 1000;
            const std::int32_t height = color_system == 1 ? 101 : 525;
            HT_Image_Source source(width, height,
                                   [](std::int32_t, std::int32_t) { return 0xFFFF0000u; });
            if (c.error_at != 0) {
                source.error_at_strip(c.error_at, c.second_field);
            }
            if (c.no_strip_at != 0) {
                source.no_strip_at(c.no_strip_at);
            }
            raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                              &source.record());
            EXPECT_EQ(source.requests().size(), c.requests) << c.name;
            EXPECT_EQ(source.releases(), c.releases) << c.name;
            EXPECT_EQ(source.record().busy, c.busy_after) << c.name;
            // Any error or missing strip stops the drawing; a later strip failing leaves the first
            // strip's pixels on the page.
            EXPECT_EQ(page.marked().empty(), !c.first_strip_drawn) << c.name;
        }
    }
}

// One-row strips of an image taller than the 16-bit strip count holds.
TEST_F(DrawingTest, StripCountIsClampedWhereTheRequestHoldsIt) {
    const DrawingPage page(1);
    // At 140000 x 4 bytes a row exceeds the 512 KB budget, so every strip is one row. 40000 strips
    // do not fit the int16 count, which is expected to be capped at 32767.
    HT_Image_Source source(140000, 40000, [](std::int32_t, std::int32_t) { return 0xFFFF0000u; });
    source.no_strip_at(2);
    raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0}, &source.record());
    ASSERT_EQ(source.requests().size(), 2u);
    EXPECT_EQ(source.requests()[0].request.strip_count, 32767);
    EXPECT_EQ(source.requests()[1].request.strip_number, 2);
    // Strip 2 is the second row from the top of rows 0 to 39999, so only the count is capped, not
    // the row stepping.
    EXPECT_EQ(source.requests()[1].request.first_row, 39998);
}

TEST_F(DrawingTest, CancelBetweenStripsKeepsWhatWasDrawnAndThePage) {
    const DrawingPage page(1);
    // The job status is asked once per strip, and the second query reports a cancel. The first
    // strip is drawn, and the second is never requested.
    page.job_status().cancel_at_query(2);
    HT_Image_Source source(1310, 101, [](std::int32_t, std::int32_t) { return 0xFFFF0000u; });
    raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0}, &source.record());
    EXPECT_EQ(source.requests().size(), 1u);
    EXPECT_EQ(source.releases().size(), 1u);
    EXPECT_TRUE(page.has_page());
    // The first strip's 100 rows are drawn; the last row, device row 0 and page row H, stays
    // blank.
    EXPECT_EQ(page.marked(), pixels_of(0, page.W, 0, page.H - 1)) << "the first strip only";
    // Exactly two queries: the drawer stops at the one that cancels.
    EXPECT_EQ(page.job_status().cancel_queries(), 2);
}

// Nothing to ask for, nothing to ask with, or nothing to draw into: no
// request; a temporary image that reports itself unusable is given back at
// once.
TEST_F(DrawingTest, StripDrawerGivesUpQuietly) {
    const int images_before = Atil::TestControls::liveImages();
    {
        const DrawingPage page(1);
        // Zero width gives nothing to request.
        HT_Image_Source empty(0, 5, std::vector<std::uint32_t>{});
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                          &empty.record());
        HT_Image_Source inverted(3, 3, std::vector<std::uint32_t>{});
        // Setting top below bottom inverts the row range, which must also be rejected before any
        // request.
        inverted.record().top = inverted.record().bottom - 2;
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                          &inverted.record());
        // A null record must also be tolerated without a request.
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0}, nullptr);
        EXPECT_TRUE(empty.requests().empty());
        EXPECT_TRUE(inverted.requests().empty());
        // The serial has not moved from its starting value, so rejected calls never consume a
        // serial.
        EXPECT_EQ(page.access().request_serial(), 1);

        HT_Image_Source mute(2, 2, std::vector<std::uint32_t>{});
        // With no request callback nothing can be asked. busy is left at 1, which shows it is set
        // before the callback is checked.
        mute.record().request = nullptr;
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                          &mute.record());
        EXPECT_EQ(mute.record().busy, 1);

        // Temporary images now report themselves unusable; the drawer must give up before
        // requesting and free the image.
        Atil::TestControls::reportImagesInvalid(true);
        HT_Image_Source unusable(2, 2, std::vector<std::uint32_t>{});
        raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                          &unusable.record());
        Atil::TestControls::reset();
        EXPECT_TRUE(unusable.requests().empty());
        // One live image, the page, shows the refused temporary image was freed.
        EXPECT_EQ(Atil::TestControls::liveImages(), images_before + 1);

        // Colour system 3 is not one of the handled forms and is expected to raise a severe device
        // error with code 102 before any request.
        page.access().color_system() = 3;
        HT_Image_Source refused(2, 2, std::vector<std::uint32_t>{});
        expect_device_error<HT_Severe_Error>(
            [&] {
                raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                                  &refused.record());
            },
            102, u"raster_plotter_draw_dci_ism_image",
            resource_text(device_text::unknown_color_system), kRasterDrawRevision);
        EXPECT_TRUE(refused.requests().empty());
    }
    // After the page goes out of scope no images remain live, including temporaries from every
    // call above.
    EXPECT_EQ(Atil::TestControls::liveImages(), images_before);
}

// A temporary image without its memory, for the first strip or for the last,
// shorter one, ends the drawing with the error that it was not made: no
// picture is left with strips missing. What the source gave is given back,
// and no temporary image is left.
TEST_F(DrawingTest, ATemporaryImageWithoutMemoryEndsTheDrawingWithItsError) {
    const struct {
        const char* name;
        int images_made; // before the one refused
        bool contexts_refused;
        std::size_t requests;
    } cases[] = {
        {"FirstStripImage", 0, false, 0},
        {"LastStripImage", 1, false, 1},
        {"FirstStripContext", 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int color_system : {0, 1}) {
            SCOPED_TRACE(color_system);
            const DrawingPage page(color_system, 300, kWhite);
            const int images_before = Atil::TestControls::liveImages();
            // Two strips of 100 and 1 rows at 32 bits, of 524 and 1 at 8.
            HT_Image_Source source(color_system == 1 ? 1310 : 1000, color_system == 1 ? 101 : 525,
                                   [](std::int32_t, std::int32_t) { return 0xFFFF0000u; });
            // failImagesAfter lets the given number of images be made and refuses the next. With
            // 1, the first strip's image is made and the last strip's is refused after its
            // request.
            Atil::TestControls::failImagesAfter(c.images_made);
            // With contexts refused, the image is made but cannot be drawn into, which must end
            // the same way with error 100.
            Atil::TestControls::failContexts(c.contexts_refused);
            expect_device_error<HT_Error>(
                [&] {
                    raster_plotter_draw_dci_ism_image(page.device(), page.rendition(), {0, 0, 0},
                                                      &source.record());
                },
                100, u"raster_plotter_draw_dci_ism_image",
                resource_text(device_text::object_not_made), kRasterDrawRevision);
            Atil::TestControls::reset();
            EXPECT_EQ(source.requests().size(), c.requests);
            EXPECT_EQ(source.releases().size(), c.requests);
            // Whatever was requested must have been released before the error propagates.
            EXPECT_EQ(source.strips_out(), 0);
            // Neither the refused image nor an earlier strip image may be left alive, and the page
            // itself must survive.
            EXPECT_EQ(Atil::TestControls::liveImages(), images_before);
            EXPECT_TRUE(page.has_page());
        }
    }
}

} // namespace
