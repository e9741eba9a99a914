#pragma once

// The folder of the language builds as a command's user names it. The host
// loads a module only by an absolute path and says no more than that it
// refuses one it cannot load, so a command first checks that the folder and
// the build's module in it can be read, to name the one that cannot.
#include <filesystem>
#include <string>

#include "resources/builds/language_build.h"

namespace hostsim {

// True when the folder can be read and holds a readable module of the
// build, a regular file; otherwise false with a reason in error that names
// the folder or the module and says why: "cannot read the plug-in folder
// "/x": No such file or directory", "cannot read the build
// "/x/rstdvex10_10.hdi": it is not a regular file".
bool check_plugin_folder(const std::filesystem::path& folder, const LanguageBuild& build,
                         std::string& error);

} // namespace hostsim
