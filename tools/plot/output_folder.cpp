#include "tools/plot/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/temp_path.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/output_files/whole_file.h"
#include "tools/plot/output_folder_path.h"
#include "tools/plot/plot_failure.h"
#include "tools/plot/private_folder.h"

namespace plot {

namespace fs = std::filesystem;

output_files::HeldFolder OutputFolder::made(const fs::path& folder) {
    // Each folder not there is made for the user to write in alone, whatever
    // the umask (which may still keep others from reading it): one that its
    // group or others could write in would be refused as soon as made. What
    // stands at a name once it is made, another user's link or folder put
    // there first included, is judged as the folders above it were.
    OutputFolderPath made = make_output_folder(folder);
    if (made.problem) {
        throw Failure{problem_status(made),
                      "the output folder " + command_line::quoted(folder) + " " + *made.problem};
    }
    if (!made.folder.descriptor.valid()) {
        throw Failure{exit_plot_failed,
                      "cannot make the folder " + command_line::quoted(folder) + ": " +
                          command_line::error_text(made.unmade != 0 ? made.unmade : ENOENT)};
    }
    return std::move(made.folder);
}

OutputFolder::OutputFolder(const fs::path& folder, int model, std::ostream& out)
    : m_folder(made(folder)), m_lock(m_folder, out) {
    // A folder of one of these names is left for the write to refuse.
    for (const char* earlier : {job_name, report_name, picture_name}) {
        output_files::remove_abandoned_partials(m_folder, earlier);
        if (::unlinkat(m_folder.descriptor.get(), earlier, 0) != 0 && errno != ENOENT &&
            errno != EISDIR) {
            throw Failure{exit_plot_failed, "cannot remove the earlier " +
                                                command_line::quoted(m_folder.path / earlier) +
                                                ": " + command_line::error_text(errno)};
        }
    }
    m_driver.emplace(m_folder.path, model);
    out << "plot: sample media databases in " << command_line::quoted(m_driver->databases())
        << std::endl;
    const fs::path temp = m_folder.path / "temp";
    take_private_folder(temp);
    platform::set_temp_folder(temp);
}

OutputFolder::~OutputFolder() {
    platform::set_temp_folder(std::nullopt);
}

} // namespace plot
