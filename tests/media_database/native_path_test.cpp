/*
 * Checks that clip3NativePath reads every byte from 1 to 255 as code page 1252, as
 * MultiByteToWideChar converts it, and gives UTF-8. Backslash is skipped because it becomes '/', a
 * folder separator: 0x92 becomes U+2019 and 0xE9 U+00E9.
 */
#include "media_database/clip3_native_path.h"
#include "platform/code_page.h"
#include "platform/text/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaDbNativePath, EveryCodePage1252ByteBecomesItsCharacterInUtf8) {
    for (int value = 1; value < 256; ++value) {
        if (value == '\\') {
            continue;
        }
        const char byte[2] = {static_cast<char>(value), '\0'};
        char16_t wide[2] = {};
        ASSERT_EQ(MultiByteToWideChar(1252, 0, byte, 1, wide, 2), 1) << value;
        EXPECT_EQ(clip3NativePath(byte), platform::to_utf8(std::u16string(1, wide[0]))) << value;
    }
}

TEST(MediaDbNativePath, BackslashesSeparateFolders) {
    EXPECT_EQ(clip3NativePath("/tmp\\Pilotes d\x92impression \xE9\\3\\LXDB2200.CIP"),
              "/tmp/Pilotes d\u2019impression \u00e9/3/LXDB2200.CIP");
    EXPECT_EQ(clip3NativePath(""), "");
}

} // namespace
