/*
 * Checks three text helpers: format_wide, which fills printf-style conversions in a wide pattern
 * from a list of arguments; conversion between UTF-8 and UTF-16; and split_path, which breaks a
 * path into drive, folder, name and extension. The formatter tests also fix what happens when a
 * pattern asks for more than it is given, and the UTF tests fix how broken input is replaced.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf.h"
#include "platform/text/wide_format.h"
#include "platform/win/path_split.h"

namespace {

using platform::format_wide;

TEST(WideFormatTest, FormatsTheKnownConversions) {
    EXPECT_EQ(format_wide(u"%d,%d,%d", {2, 6, 1}), u"2,6,1");
    // %X writes uppercase hex without leading zeros.
    EXPECT_EQ(format_wide(u"%X", {0x04B00409u}), u"4B00409");
    EXPECT_EQ(format_wide(u",%X", {0x04E40411u}), u",4E40411");
    // -1 under %x and %u shows its 32-bit pattern; the minimum int is written as -2147483647 - 1
    // because 2147483648 does not fit an int literal.
    EXPECT_EQ(format_wide(u"%x|%u|%d", {-1, -1, -2147483647 - 1}),
              u"ffffffff|4294967295|-2147483648");
    EXPECT_EQ(format_wide(u"\\DPIA_directory\\%s\\info", {u"TK2200"}),
              u"\\DPIA_directory\\TK2200\\info");
    EXPECT_EQ(format_wide(u"100%% %s", {u"sure"}), u"100% sure");
}

TEST(WideFormatTest, LeavesWhatItCannotFillAsItStands) {
    // A pattern from outside (a resource text) may ask for more than it gets.
    EXPECT_EQ(format_wide(u"%s %s %n %d", {u" by Brevik Inc."}), u" by Brevik Inc. %s %n %d");
    // A conversion whose argument is of another kind stays as written and the argument goes to the
    // next conversion that fits, here %s.
    EXPECT_EQ(format_wide(u"%d and %s", {u"text"}), u"%d and text");
    // A lone % at the end is kept.
    EXPECT_EQ(format_wide(u"end %", {}), u"end %");
}

TEST(UtfTest, RoundTripsEveryPlane) {
    const std::u16string text = u"Póster_20 海报 포스터 ポスター \U0001F5A8";
    EXPECT_EQ(platform::from_utf8(platform::to_utf8(text)), text);
    // U+00E9 takes two bytes, C3 A9.
    EXPECT_EQ(platform::to_utf8(u"\u00E9"), "\xC3\xA9");
}

TEST(UtfTest, ReplacesBrokenSequences) {
    // A sequence cut short becomes one replacement character.
    EXPECT_EQ(platform::from_utf8("a\xC3"), u"a\uFFFD");
    // An overlong form gives one replacement per byte.
    EXPECT_EQ(platform::from_utf8("\xC0\xAF"), u"\uFFFD\uFFFD");
    // An encoded surrogate is not valid UTF-8: one replacement per byte, three in all.
    EXPECT_EQ(platform::from_utf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    // A lone surrogate is written as the UTF-8 form of U+FFFD.
    EXPECT_EQ(platform::to_utf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(PathSplitTest, SplitsLikeTheWindowsRunTime) {
    struct Case {
        std::u16string path, drive, folder, name, extension;
    };
    // Only the last dot in the final component starts the extension; dots in folder names are
    // ignored, and forward slashes separate folders too.
    const Case cases[] = {
        {u"C:\\x.y\\z.hdi", u"C:", u"\\x.y\\", u"z", u".hdi"},
        {u"C:\\a.b\\plugin", u"C:", u"\\a.b\\", u"plugin", u""},
        {u"/tmp/drv/rstdvex10_10.hdi", u"", u"/tmp/drv/", u"rstdvex10_10", u".hdi"},
        {u"name.tar.gz", u"", u"", u"name.tar", u".gz"},
    };
    for (const Case& c : cases) {
        const platform::PathParts parts = platform::split_path(c.path);
        EXPECT_EQ(parts.drive, c.drive);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.extension, c.extension);
    }
}

} // namespace
