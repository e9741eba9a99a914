#pragma once

#include "tools/gen_lang/diagnostics.h"
#include "tools/gen_lang/language_source.h"

namespace gen_lang {

// Compares a build with the reference build: the same codes, quality modes and
// media ids row by row, the same set of paper keywords, and texts whose
// printf conversions ("%s" and the like) are the same, since the driver fills
// them with the same arguments in every build; dialogs with the same
// controls (id, kind and state) in the same order.
void check_against_reference(const LanguageSource& reference, const LanguageSource& build,
                             Diagnostics& diagnostics);

} // namespace gen_lang
