/*
 * Tests Page_Colour_Objects, which first creates a preprocessing object and a csc1 conversion
 * object for a page, starts them, and then converts each row of three sample planes in place up to
 * the print width. Rows come from Page_Row_Buffers, with window-width planes filled with random
 * values or with chosen pixels. The expected results come from pass-through and single-channel tag
 * tables, from an encoded smooth table run through the library's own create and transform calls,
 * and from tables refused by their build. Every step returns std::nullopt on success or the
 * Failed_Call that failed, and the tests check which call each failure names.
 */
#include "colour/csc1_conversion.h"
#include "colour/preproc3.h"
#include "device/page_colour_objects.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kWindowWidth = 40;
// The print width is kept 9 columns short of the window, so there are columns the conversion must
// not touch.
constexpr std::int32_t kPrintWidth = kWindowWidth - 9;

using Rgb = std::array<std::uint8_t, 3>;

// This table is expected to leave rows unchanged under neutral settings, and many tests use it so
// that only the setting under test changes the output.
const std::vector<std::uint8_t> kPassThrough = csc1_tag_table("thrh");

// Planes holding random colours, a sentinel past the print width.
Page_Row_Buffers random_rows(std::uint32_t seed) {
    Page_Row_Buffers rows(kWindowWidth);
    std::mt19937 random(seed);
    for (auto* plane : {&rows.plane0, &rows.plane1, &rows.plane2}) {
        // Columns at or beyond the print width get the fixed value 0x5A. Comparing whole planes
        // afterwards then also shows any write past kPrintWidth.
        for (std::size_t x = 0; x < plane->size(); ++x) {
            (*plane)[x] = x < kPrintWidth ? static_cast<std::uint8_t>(random()) : 0x5A;
        }
    }
    return rows;
}

void set_pixel(Page_Row_Buffers& rows, std::size_t x, Rgb rgb) {
    rows.plane0[x] = rgb[0];
    rows.plane1[x] = rgb[1];
    rows.plane2[x] = rgb[2];
}

Rgb pixel(const Page_Row_Buffers& rows, std::size_t x) {
    return {rows.plane0[x], rows.plane1[x], rows.plane2[x]};
}

// Objects of a page, created from their settings and started.
void create(Page_Colour_Objects& objects, Page_Kind kind, const std::vector<std::uint8_t>& table,
            std::uint32_t hint = 0, std::int8_t brightness = 0, bool strength = false) {
    // Preprocessing is created before conversion, and start comes last. ASSERT inside a void
    // helper only leaves the helper, so callers go on even if a create failed.
    ASSERT_EQ(objects.create_preprocessing(kind, hint, brightness, strength), std::nullopt);
    ASSERT_EQ(objects.create_conversion(table, hint), std::nullopt);
    objects.start();
}

TEST(PageColourObjectsTest, PassThroughWithNeutralSettingsKeepsTheRow) {
    // Hints asking for 16-bit samples too: the page's rows stay 8-bit.
    for (const std::uint32_t hint : {0u, 3u}) {
        Page_Colour_Objects objects;
        create(objects, Page_Kind::colour, kPassThrough, hint);
        Page_Row_Buffers rows = random_rows(5);
        const Page_Row_Buffers before = rows;
        // The whole plane is compared, sentinel columns included, so this checks both that nothing
        // changed and that nothing was written past the print width.
        ASSERT_EQ(objects.convert_row(rows, kPrintWidth), std::nullopt);
        EXPECT_EQ(rows.plane0, before.plane0) << "hint " << hint;
        EXPECT_EQ(rows.plane1, before.plane1) << "hint " << hint;
        EXPECT_EQ(rows.plane2, before.plane2) << "hint " << hint;
    }
    // The two low bits are cleared: 0x1F becomes 0x1C, just as hint 3 becomes 0.
    EXPECT_EQ(hint_for_8_bit_samples(0x1F), 0x1Cu);
}

TEST(PageColourObjectsTest, GreyPageKeepsGreyInPlaneZero) {
    Page_Colour_Objects objects;
    // With hint 3 on a grey page, plane 0 must still hold its 8-bit grey ramp 0, 8, …, 240.
    create(objects, Page_Kind::grey, kPassThrough, 3);
    Page_Row_Buffers rows(kWindowWidth);
    for (std::size_t x = 0; x < kPrintWidth; ++x) {
        const auto v = static_cast<std::uint8_t>(x * 8);
        set_pixel(rows, x, {v, v, v});
    }
    ASSERT_EQ(objects.convert_row(rows, kPrintWidth), std::nullopt);
    for (std::size_t x = 0; x < kPrintWidth; ++x) {
        EXPECT_EQ(rows.plane0[x], x * 8) << x;
    }
}

TEST(PageColourObjectsTest, OneChannelConversionIsSpreadToThreeSamples) {
    Page_Colour_Objects objects;
    create(objects, Page_Kind::colour, csc1_tag_table("gray"));
    Page_Row_Buffers rows(kWindowWidth);
    set_pixel(rows, 0, {255, 0, 0});
    set_pixel(rows, 1, {0, 255, 0});
    set_pixel(rows, kPrintWidth - 1, {255, 255, 255});
    ASSERT_EQ(objects.convert_row(rows, kPrintWidth), std::nullopt);
    // The one-channel result is copied to all three planes. Pure red and pure green give different
    // greys, and white stays white.
    EXPECT_EQ(pixel(rows, 0), (Rgb{76, 76, 76}));
    EXPECT_EQ(pixel(rows, 1), (Rgb{153, 153, 153}));
    EXPECT_EQ(pixel(rows, kPrintWidth - 1), (Rgb{255, 255, 255}));
}

TEST(PageColourObjectsTest, StrengthDesaturatesColourPagesOnly) {
    const struct {
        Page_Kind kind;
        bool strength;
        Rgb red_out;
    } cases[] = {
        {Page_Kind::colour, true, {222, 16, 16}},
        {Page_Kind::colour, false, {255, 0, 0}},
        {Page_Kind::one_bit, true, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        Page_Colour_Objects objects;
        create(objects, c.kind, kPassThrough, 0, 0, c.strength);
        Page_Row_Buffers rows(kWindowWidth);
        set_pixel(rows, 3, {255, 0, 0});
        ASSERT_EQ(objects.convert_row(rows, kPrintWidth), std::nullopt);
        EXPECT_EQ(pixel(rows, 3), c.red_out);
    }
}

TEST(PageColourObjectsTest, ConvertsBeforeItPreprocesses) {
    const std::vector<std::uint8_t> table =
        csc1_encode_table(csc1_make_content(5, true, Csc1GridKind::smooth));
    Page_Colour_Objects objects;
    create(objects, Page_Kind::colour, table, 0, 10);
    Page_Row_Buffers rows = random_rows(9);

    // The same chain through the library's own calls.
    std::vector<std::uint8_t> in(kPrintWidth * 3), converted(kPrintWidth * 3);
    for (std::size_t x = 0; x < kPrintWidth; ++x) {
        const Rgb rgb = pixel(rows, x);
        std::copy(rgb.begin(), rgb.end(), in.begin() + static_cast<std::ptrdiff_t>(3 * x));
    }
    TableBuffer buffer{static_cast<std::uint32_t>(table.size()),
                       const_cast<std::uint8_t*>(table.data())};
    // The first call, with a null buffer, returns the object size in bytes. Dividing by 8 and
    // adding 1 gives enough uint64 words to hold it with 8-byte alignment.
    std::vector<std::uint64_t> csc1(hbc2_create_csc1(&buffer, 0, nullptr) / 8 + 1);
    ASSERT_NE(hbc2_create_csc1(&buffer, 0, csc1.data()), 0u);
    // A reference row is converted through csc1 into converted.
    hbc2_xform_csc1(reinterpret_cast<Csc1Object*>(csc1.data()), in.data(), nullptr, kPrintWidth,
                    converted.data());
    // The preprocessing object is sized and created the same way, with brightness 10 in the same
    // argument position the page objects use.
    std::vector<std::uint64_t> tone(
        hbc2_create_preproc3(nullptr, nullptr, 0, 0, 10, 0, 0, nullptr) / 8 + 1);
    ASSERT_NE(hbc2_create_preproc3(nullptr, nullptr, 0, 0, 10, 0, 0, tone.data()), 0u);
    // The preprocessing output is written back into in, so in holds the expected row after both
    // steps.
    hbc_xform_preproc3(reinterpret_cast<Preproc3Object*>(tone.data()), converted.data(), nullptr,
                       kPrintWidth, in.data());

    // The page objects must give the same bytes as the reference chain, column by column.
    ASSERT_EQ(objects.convert_row(rows, kPrintWidth), std::nullopt);
    for (std::size_t x = 0; x < kPrintWidth; ++x) {
        EXPECT_EQ(pixel(rows, x), (Rgb{in[3 * x], in[3 * x + 1], in[3 * x + 2]})) << x;
    }
}

TEST(PageColourObjectsTest, FailedCallsAreNamed) {
    Csc1TableContent equal_nodes = csc1_make_content(5, false, Csc1GridKind::identity);
    // Two neighbouring grid nodes are made equal. The size query still accepts this table, but the
    // build refuses it.
    equal_nodes.nodes[1][2] = equal_nodes.nodes[1][1];
    std::vector<std::uint8_t> refused_by_the_build = csc1_encode_table(equal_nodes);
    const TableBuffer refused{static_cast<std::uint32_t>(refused_by_the_build.size()),
                              refused_by_the_build.data()};
    // A size query that returned 0 here would mean the table is refused before the build, and the
    // test would no longer check the build failure.
    ASSERT_NE(hbc2_create_csc1(&refused, 0, nullptr), 0u) << "only the build refuses it";
    {
        Page_Colour_Objects objects;
        // An empty table and a table refused by its build both report create_csc1.
        EXPECT_EQ(objects.create_conversion({}, 0), Failed_Call::create_csc1);
        EXPECT_EQ(objects.create_conversion(refused_by_the_build, 0), Failed_Call::create_csc1);
        ASSERT_EQ(objects.create_preprocessing(Page_Kind::colour, 0, 0, false), std::nullopt);
        Page_Row_Buffers rows(kWindowWidth);
        // Once the conversion has failed, a row conversion reports xform_csc1, even though
        // preprocessing was created.
        EXPECT_EQ(objects.convert_row(rows, kPrintWidth), Failed_Call::xform_csc1);
    }
    for (const Page_Kind kind : {Page_Kind::colour, Page_Kind::grey, Page_Kind::one_bit}) {
        Page_Colour_Objects objects;
        // The test expects brightness 31 to be refused for every page kind, and then convert_row
        // reports xform_preproc even with a valid conversion.
        EXPECT_EQ(objects.create_preprocessing(kind, 0, 31, false), Failed_Call::create_preproc);
        ASSERT_EQ(objects.create_conversion(kPassThrough, 0), std::nullopt);
        Page_Row_Buffers rows(kWindowWidth);
        EXPECT_EQ(objects.convert_row(rows, kPrintWidth), Failed_Call::xform_preproc);
    }
}

} // namespace
