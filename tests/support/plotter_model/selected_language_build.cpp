/*
 * The build the plug-in code sees, English until select_language_build stores another build's
 * address, which it keeps without copying.
 */
#include "tests/support/plotter_model/selected_language_build.h"

namespace {
const LanguageBuild* selected = &language_builds::english;
}

const LanguageBuild& language_build() {
    return *selected;
}

void select_language_build(const LanguageBuild& build) {
    selected = &build;
}
