#pragma once

// The folder of the language builds as a command's user names it. The host
// loads a module only by an absolute path and says no more than that it
// refuses one it cannot load, so a command first checks that the folder and
// the build's module in it can be read, to name the one that cannot.
#include <filesystem>
#include <optional>
#include <string>

#include "resources/builds/language_build.h"

namespace hostsim {

struct UnreadablePlugins {
    // Names the folder or the module and says why: "cannot read the plug-in
    // folder "/x": No such file or directory", "cannot read the build
    // "/x/rstdvex10_10.hdi": it is not a regular file", "cannot read the
    // build "/x/rstdvex10_10.hdi": the limit of open files (5) is reached".
    std::string reason;
    // The errno of the open that failed; 0 for a module that is no regular
    // file.
    int error;
};

// Nothing when the folder can be read and holds a readable module of the
// build, a regular file; otherwise why not.
std::optional<UnreadablePlugins> plugin_folder_problem(const std::filesystem::path& folder,
                                                       const LanguageBuild& build);

} // namespace hostsim
