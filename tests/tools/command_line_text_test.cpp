// Text as the commands' one-line messages show it: no character of a name
// or a value can break the line or steer the terminal.
#include "tools/command_line/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace command_line_text_test {

TEST(CommandLineText, EscapesControlCharactersAndKeepsEverythingElse) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"ISO_A3 420 x 297 mm", "ISO_A3 420 x 297 mm"},
        {"", ""},
        {"a\nb", "a\\nb"},
        {"a\tb\rc", "a\\tb\\rc"},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("\0\x01\x1f", 3), "\\x00\\x01\\x1f"},
        {"\x7f", "\\x7f"},
        // Bytes from 0x80 (UTF-8 text) and the space stay as they are.
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command_line::printable(c.text), c.shown) << c.text;
        EXPECT_EQ(command_line::quoted_text(c.text), "\"" + c.shown + "\"") << c.text;
        EXPECT_EQ(command_line::quoted(std::filesystem::path(c.text)), "\"" + c.shown + "\"")
            << c.text;
    }
}

} // namespace command_line_text_test
