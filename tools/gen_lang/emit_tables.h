#pragma once

#include "tools/gen_lang/language_source.h"

#include <string>

namespace gen_lang {

// The C++ source defining lang_<letter>::language_tables. 8-bit labels are
// written byte by byte as hex escapes, so no byte of a double-byte character
// (0x5C as a trail byte in code page 932, say) is read as an escape and no
// compiler character set conversion applies; wide texts are u"" literals with
// universal character names for everything outside printable ASCII.
std::string emit_language_tables(const LanguageSource& source);

} // namespace gen_lang
