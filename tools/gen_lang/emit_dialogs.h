#pragma once

#include "tools/gen_lang/language_source.h"

#include <string>

namespace gen_lang {

// The C++ source defining lang_<letter>::dialog_templates: the build's
// dialog templates with their texts in its code page.
std::string emit_dialog_templates(const LanguageSource& source);

} // namespace gen_lang
