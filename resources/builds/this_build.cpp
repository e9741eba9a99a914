// The build of one plug-in module; RSTDV_LANGUAGE_BUILD names one of the
// descriptors of language_builds.
#include "resources/builds/language_build.h"

const LanguageBuild& language_build() {
    return language_builds::RSTDV_LANGUAGE_BUILD;
}
