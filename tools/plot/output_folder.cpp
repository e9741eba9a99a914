#include "tools/plot/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/win/temp_path.h"
#include "tools/command_line/command_line.h"
#include "tools/output_files/whole_file.h"
#include "tools/plot/plot_failure.h"
#include "tools/plot/private_folder.h"

namespace plot {

namespace fs = std::filesystem;

fs::path OutputFolder::made(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw Failure{exit_plot_failed, "cannot make the folder " + command_line::quoted(folder) +
                                            ": " + error.message()};
    }
    return folder;
}

std::optional<std::string> output_folder_problem(const fs::path& folder) {
    // The folder itself when it is there, else the nearest folder above it
    // that is, in which it is to be made.
    fs::path existing = folder;
    struct stat status {};
    while (::stat(existing.c_str(), &status) != 0) {
        if ((errno != ENOENT && errno != ENOTDIR) || !existing.has_relative_path()) {
            return std::nullopt;
        }
        existing = existing.parent_path();
    }
    if (!S_ISDIR(status.st_mode)) {
        return existing == folder
                   ? "is not a folder"
                   : "cannot be made: " + command_line::quoted(existing) + " is not a folder";
    }
    if (existing == folder && status.st_uid != ::geteuid() &&
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return std::string("belongs to another user and others may write in it (mode ") + mode +
               "), so they could plant links or swap folders in it";
    }
    return std::nullopt;
}

OutputFolder::OutputFolder(const fs::path& folder, int model, std::ostream& out)
    : m_folder(made(folder)), m_lock(m_folder, out) {
    // A folder of one of these names is left for the write to refuse.
    for (const fs::path& earlier : {job(), report(), picture()}) {
        output_files::remove_abandoned_partials(earlier);
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(earlier, error))) {
            continue;
        }
        fs::remove(earlier, error);
        if (error) {
            throw Failure{exit_plot_failed, "cannot remove the earlier " +
                                                command_line::quoted(earlier) + ": " +
                                                error.message()};
        }
    }
    m_driver.emplace(m_folder, model);
    out << "plot: sample media databases in " << command_line::quoted(m_driver->databases())
        << std::endl;
    const fs::path temp = m_folder / "temp";
    take_private_folder(temp);
    platform::set_temp_folder(temp);
}

OutputFolder::~OutputFolder() {
    platform::set_temp_folder(std::nullopt);
}

} // namespace plot
