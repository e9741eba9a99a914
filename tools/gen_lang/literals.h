#pragma once

#include <string>

namespace gen_lang {

// A narrow string literal of the bytes, each as a hex escape, so that no byte
// of a double-byte character is read as an escape and no compiler character
// set conversion applies.
std::string narrow_literal(const std::string& bytes);

// A u"" literal of the text, with universal character names for everything
// outside printable ASCII.
std::string wide_literal(const std::u16string& text);

} // namespace gen_lang
