#pragma once

// Conversions between the host's UTF-16 text and the UTF-8 that Linux file
// names and the description file use. Invalid sequences become U+FFFD.
#include <string>
#include <string_view>

namespace platform {

std::string to_utf8(std::u16string_view text);
std::u16string from_utf8(std::string_view text);

} // namespace platform
