#include "tools/hostsim/plugin_folder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>

#include "platform/win/regular_file.h"
#include "tools/command_line/command_line.h"
#include "tools/hostsim/language_build_plugin.h"

namespace hostsim {

bool check_plugin_folder(const std::filesystem::path& folder, const LanguageBuild& build,
                         std::string& error) {
    // Opened by the C library: the standard library's listing ends the
    // process when it runs out of memory.
    DIR* const listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        const int reason = errno;
        error = "cannot read the plug-in folder " + command_line::quoted(folder) + ": " +
                std::strerror(reason);
        return false;
    }
    ::closedir(listing);
    const std::filesystem::path module = folder / plugin_file_name(build);
    const platform::RegularFile file(module.c_str());
    switch (file.opened()) {
    case platform::RegularFile::Opened::yes:
        break;
    case platform::RegularFile::Opened::not_regular:
        error =
            "cannot read the build " + command_line::quoted(module) + ": it is not a regular file";
        return false;
    case platform::RegularFile::Opened::failed:
        error = "cannot read the build " + command_line::quoted(module) + ": " +
                std::strerror(file.error());
        return false;
    }
    return true;
}

} // namespace hostsim
