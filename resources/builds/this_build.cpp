// The build of one plug-in module; RSTDV_LANGUAGE_BUILD names one of the
// descriptors of language_builds.
#include <type_traits>

#include "platform/win/dialog_template.h"
#include "resources/builds/language_build.h"

const LanguageBuild& language_build() {
    return language_builds::RSTDV_LANGUAGE_BUILD;
}

// The plug-in's own dialog templates, as the window manager asks a module
// for them.
extern "C" __attribute__((visibility("default"))) const DialogTemplate*
rstdv_dialog_template(unsigned id) {
    static_assert(
        std::is_same_v<decltype(&rstdv_dialog_template), platform::DialogTemplateFunction>);
    return build_dialog_template(id);
}
