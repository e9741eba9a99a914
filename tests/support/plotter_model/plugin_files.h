#pragma once

// The files of the language builds in the build tree.
#include <filesystem>
#include <functional>
#include <string>

#include "resources/builds/language_build.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

inline std::filesystem::path plugin_folder() {
    return RSTDV_PLUGIN_DIR;
}

// The English build's resource library, as a driver path.
inline std::u16string english_resource_library() {
    return test_support::wide_path(plugin_folder() / "rstdvex10_10Res.dll");
}

// A plug-in folder made at the path with copies of the English build's files
// (its module, resource library and description file), the bytes of the
// file of the name changed by the change.
inline std::filesystem::path english_build_copy(const std::filesystem::path& folder,
                                                const std::string& changed_file,
                                                const std::function<void(std::string&)>& change) {
    std::filesystem::create_directory(folder);
    for (const char* file : {"rstdvex10_10.hdi", "rstdvex10_10Res.dll", "rstdvex10_10.DRC"}) {
        std::string bytes = test_support::read_file((plugin_folder() / file).string());
        if (file == changed_file) {
            change(bytes);
        }
        test_support::write_file((folder / file).string(), bytes);
    }
    return folder;
}

// "rstdvex10_10" for the English build.
inline std::string plugin_stem(const LanguageBuild& build) {
    return std::string("rstdv") + static_cast<char>(build.letter) + "x10_10";
}
