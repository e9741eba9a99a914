#pragma once

// The driver installed under a folder as the plot command needs it: the
// printer-driver folder <folder>/printer-driver/3 with the sample media
// databases of the model and of the TK2200 (which every plotter definition
// checks), which the platform reports as the printer-driver folder while the
// installation lives.
#include <filesystem>
#include <optional>
#include <string>

#include "tools/plot/scratch_folder.h"

namespace plot {

// What keeps the driver from finding its files under the folder, to follow
// the quoted folder in a sentence ("is too long for the driver ..."); nothing
// when it can. The driver writes its paths in code page 1252 and holds a
// media database's path in 259 characters.
std::optional<std::string> driver_path_problem(const std::filesystem::path& folder);

class DriverInstallation {
  public:
    // Throws Failure when a folder or a database cannot be written.
    DriverInstallation(const std::filesystem::path& folder, int model);
    ~DriverInstallation();
    DriverInstallation(const DriverInstallation&) = delete;
    DriverInstallation& operator=(const DriverInstallation&) = delete;

    // The folder that holds the databases.
    const std::filesystem::path& databases() const { return m_databases; }

  private:
    std::filesystem::path m_databases;
};

// A driver installation in a new scratch folder of the system's temporary
// folder (scratch_folder.h), removed with it: where the plot's arguments are
// checked before its output folder is touched. The temporary folder is
// judged by the output folder's rule as a folder above the plot's own
// (output_folder_path.h) before anything is made in it, and the scratch
// folder is made in it as it was judged, held open.
class ScratchInstallation {
  public:
    // Throws Failure when the temporary folder is refused, the folder cannot
    // be made or the driver cannot use it.
    explicit ScratchInstallation(int model);

  private:
    std::optional<ScratchFolder> m_folder;
    std::optional<DriverInstallation> m_installation;
};

} // namespace plot
