/*
 * Checks, before the host is asked to load anything, that the plug-in folder can be listed and
 * that the build's module in it opens as a regular file. On the first check that fails, it returns
 * a message naming the folder or module, with the errno behind it.
 */
#include "tools/hostsim/plugin_folder.h"

#include <cerrno>
#include <dirent.h>

#include "platform/win/regular_file.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/hostsim/language_build_plugin.h"

namespace hostsim {

std::optional<UnreadablePlugins> plugin_folder_problem(const std::filesystem::path& folder,
                                                       const LanguageBuild& build) {
    // Opened by the C library: the standard library's listing ends the
    // process when it runs out of memory.
    DIR* const listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        // Read at once, before building the message makes further library calls that could change
        // errno.
        const int reason = errno;
        return UnreadablePlugins{"cannot read the plug-in folder " + command_line::quoted(folder) +
                                     ": " + command_line::error_text(reason),
                                 reason};
    }
    ::closedir(listing);
    const std::filesystem::path module = folder / plugin_file_name(build);
    const platform::RegularFile file(module.c_str());
    // Each outcome either passes or returns. A module that is not a regular file has no errno, so
    // its error is 0.
    switch (file.opened()) {
    case platform::RegularFile::Opened::yes:
        break;
    case platform::RegularFile::Opened::not_regular:
        return UnreadablePlugins{"cannot read the build " + command_line::quoted(module) +
                                     ": it is not a regular file",
                                 0};
    case platform::RegularFile::Opened::failed:
        return UnreadablePlugins{"cannot read the build " + command_line::quoted(module) + ": " +
                                     command_line::error_text(file.error()),
                                 file.error()};
    }
    return std::nullopt;
}

} // namespace hostsim
