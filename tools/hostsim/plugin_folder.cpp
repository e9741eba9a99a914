#include "tools/hostsim/plugin_folder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A pipe or a device is not opened: opening one may wait for a writer or
    // act on the device. One put there after this look is opened without
    // waiting.
    struct stat status {};
    if (::stat(module.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error =
            "cannot read the build " + command_line::quoted(module) + ": it is not a regular file";
        return false;
    }
    const int descriptor = ::open(module.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        error =
            "cannot read the build " + command_line::quoted(module) + ": " + std::strerror(errno);
        return false;
    }
    ::close(descriptor);
    return true;
}

} // namespace hostsim
