#include "tools/plot/output_folder.h"

#include <system_error>

#include "platform/win/temp_path.h"
#include "tools/command_line/command_line.h"
#include "tools/plot/plot_failure.h"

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

OutputFolder::OutputFolder(const fs::path& folder, int model, std::ostream& out)
    : m_folder(made(folder)), m_lock(m_folder, out) {
    // A folder of one of these names is left for the write to refuse.
    for (const fs::path& earlier : {job(), report(), picture()}) {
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
    if (const auto problem = platform::temp_folder_problem(temp)) {
        throw Failure{exit_plot_failed,
                      "the driver's temporary folder " + command_line::quoted(temp) + " " +
                          *problem + "; it must be a folder of the user's own that no one else " +
                          "may enter"};
    }
    platform::set_temp_folder(temp);
}

OutputFolder::~OutputFolder() {
    platform::set_temp_folder(std::nullopt);
}

} // namespace plot
