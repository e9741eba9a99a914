#pragma once

// The files of the language builds in the build tree.
#include <filesystem>
#include <string>

#include "resources/builds/language_build.h"

inline std::filesystem::path plugin_folder() {
    return RSTDV_PLUGIN_DIR;
}

// "rstdvex10_10" for the English build.
inline std::string plugin_stem(const LanguageBuild& build) {
    return std::string("rstdv") + static_cast<char>(build.letter) + "x10_10";
}
