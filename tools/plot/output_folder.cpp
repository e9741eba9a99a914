#include "tools/plot/output_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/win/temp_path.h"
#include "tools/command_line/command_line.h"
#include "tools/output_files/whole_file.h"
#include "tools/plot/output_folder_path.h"
#include "tools/plot/plot_failure.h"
#include "tools/plot/private_folder.h"

namespace plot {

namespace fs = std::filesystem;

fs::path OutputFolder::made(const fs::path& folder) {
    // Each folder not there is made for the user to write in alone, whatever
    // the umask (which may still keep others from reading it): one that its
    // group or others could write in would be refused as soon as made.
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH) != 0 &&
            errno != EEXIST) {
            throw Failure{exit_plot_failed, "cannot make the folder " +
                                                command_line::quoted(folder) + ": " +
                                                std::strerror(errno)};
        }
    }
    // One another user made there first is judged as the folders above it
    // were.
    if (const auto problem = judge_output_folder(folder).problem) {
        throw Failure{exit_plot_failed,
                      "the output folder " + command_line::quoted(folder) + " " + *problem};
    }
    return folder;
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
