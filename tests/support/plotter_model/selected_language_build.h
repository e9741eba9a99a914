#pragma once

// In the tests the plug-in code runs inside the test program, which is of
// no build of its own: the build it sees is chosen here (English unless a
// test selects another).
#include "resources/builds/language_build.h"

void select_language_build(const LanguageBuild& build);
