#pragma once

// The files of the language builds in the build tree.
#include <filesystem>
#include <string>

#include "resources/builds/language_build.h"
#include "tests/support/platform/temp_folder.h"

inline std::filesystem::path plugin_folder() {
    return RSTDV_PLUGIN_DIR;
}

// The English build's resource library, as a driver path.
inline std::u16string english_resource_library() {
    return test_support::wide_path(plugin_folder() / "rstdvex10_10Res.dll");
}

// "rstdvex10_10" for the English build.
inline std::string plugin_stem(const LanguageBuild& build) {
    return std::string("rstdv") + static_cast<char>(build.letter) + "x10_10";
}
