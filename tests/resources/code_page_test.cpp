#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

std::string to_bytes(unsigned code_page, const std::u16string& wide, bool* used_default) {
    int used = -1;
    const int size = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &used);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    EXPECT_EQ(WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                  bytes.data(), size, nullptr, nullptr),
              size);
    *used_default = used != 0;
    return bytes;
}

std::u16string to_wide(unsigned code_page, const std::string& bytes, std::uint32_t flags = 0) {
    const int size = MultiByteToWideChar(code_page, flags, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        size);
    return wide;
}

struct Conversion {
    unsigned code_page;
    std::u16string wide;
    std::string bytes;
};

void PrintTo(const Conversion& example, std::ostream* out) {
    *out << "code page " << example.code_page;
}

class CodePageRoundTrip : public testing::TestWithParam<Conversion> {};

TEST_P(CodePageRoundTrip, ConvertsBothWaysAsWindowsDoes) {
    const Conversion& example = GetParam();
    bool used_default = true;
    EXPECT_EQ(to_bytes(example.code_page, example.wide, &used_default), example.bytes);
    EXPECT_FALSE(used_default);
    EXPECT_EQ(to_wide(example.code_page, example.bytes, MB_ERR_INVALID_CHARS), example.wide);
}

INSTANTIATE_TEST_SUITE_P(Examples, CodePageRoundTrip,
                         testing::Values(
                             // The five bytes 1252 leaves unassigned pass through as C1 controls.
                             Conversion{1252, u"\u0081\u008D\u008F\u0090\u009D",
                                        "\x81\x8D\x8F\x90\x9D"},
                             Conversion{1252, u"\u20AC\u00E9\u201C", "\x80\xE9\x93"},
                             // 932 is the Windows variant: 0x5C is the backslash, not the yen sign,
                             // and it also occurs as the trail byte of double-byte characters.
                             Conversion{932, u"C:\\", "C:\x5C"},
                             Conversion{932, u"\u30BD\u8868\u80FD", "\x83\x5C\x95\x5C\x94\x5C"},
                             Conversion{936, u"\u20AC\u6D77\u62A5", "\x80\xBA\xA3\xB1\xA8"},
                             Conversion{949, u"\uD3EC\uC2A4\uD130", "\xC6\xF7\xBD\xBA\xC5\xCD"}));

class CodePageUnmappable : public testing::TestWithParam<Conversion> {};

TEST_P(CodePageUnmappable, GivesTheDefaultCharacterAndSaysSo) {
    const Conversion& example = GetParam();
    bool used_default = false;
    EXPECT_EQ(to_bytes(example.code_page, example.wide, &used_default), example.bytes);
    EXPECT_TRUE(used_default);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CodePageUnmappable,
    testing::Values(Conversion{1252, u"A\u0100B", "A?B"}, Conversion{1252, u"\u65E5\u672C", "??"},
                    // A surrogate pair is one character, a lone surrogate another.
                    Conversion{1252, u"\U0001F600x\xD800", "?x?"},
                    // No best fit: the yen sign must not turn into a path separator.
                    Conversion{932, u"\u00A5", "?"},
                    Conversion{936, u"\u00E9\u00A5", "\xA8\xA6?"}));

TEST(CodePage, InvalidBytesGiveQuestionMarksOrFailWhenAsked) {
    EXPECT_EQ(to_wide(932, "a\x83"), u"a?");
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x83", 2, nullptr, 0), 0);
    EXPECT_EQ(to_wide(949, "\x80x"), u"?x");
}

TEST(CodePage, FollowsTheWindowsBufferConventions) {
    char16_t wide[8] = {};
    // -1: the input is NUL-terminated and the terminator is converted too.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, wide, 8), 3);
    EXPECT_EQ(std::u16string(wide), u"ab");
    char bytes[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
    // A buffer too small fails and leaves the buffer alone.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abcde", -1, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(bytes, 4), "xxxx");
    // An empty input and an unknown code page fail.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"", 0, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 8), 0);
    // A default character of the caller's choice.
    int used = 0;
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u0100", 1, bytes, 4, "*", &used), 1);
    EXPECT_EQ(bytes[0], '*');
    EXPECT_EQ(used, 1);
}

TEST(CodePage, AnsiCodePageIsAProcessSetting) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(to_wide(CP_ACP, "\x83\x5C"), u"\u0192\\");
    struct Restore {
        ~Restore() { platform::set_ansi_code_page(1252); }
    } restore;
    platform::set_ansi_code_page(932);
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(to_wide(CP_ACP, "\x83\x5C"), u"\u30BD");
}

} // namespace
