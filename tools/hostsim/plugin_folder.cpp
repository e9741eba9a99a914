#include "tools/hostsim/plugin_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "tools/command_line/command_line.h"
#include "tools/hostsim/language_build_plugin.h"

namespace hostsim {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool check_plugin_folder(const std::filesystem::path& folder, const LanguageBuild& build,
                         std::string& error) {
    std::error_code listing;
    [[maybe_unused]] const std::filesystem::directory_iterator entries(folder, listing);
    if (listing) {
        error = "cannot read the plug-in folder " + command_line::quoted(folder) + ": " +
                listing.message();
        return false;
    }
    const std::filesystem::path module = folder / plugin_file_name(build);
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(module.c_str(), "rb"));
    // A folder opens for reading as well, and then fails its first read.
    if (!file || (std::fgetc(file.get()) == EOF && std::ferror(file.get()))) {
        error =
            "cannot read the build " + command_line::quoted(module) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace hostsim
