#pragma once

#include <optional>
#include <string>

namespace gen_lang {

// UTF-8 source text as UTF-16; none when the bytes are not valid UTF-8.
std::optional<std::u16string> utf8_to_utf16(const std::string& utf8);

// The text in an 8-bit code page; none when a character has no mapping there.
std::optional<std::string> to_code_page(const std::u16string& text, unsigned code_page);

bool has_control_characters(const std::u16string& text);

} // namespace gen_lang
