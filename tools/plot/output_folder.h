#pragma once

// The plot's output folder, held for the whole run: made when it is not
// there and locked (folder_lock.h), so that plots into one folder run one
// after the other; the job, report and picture of an earlier run removed, so
// that a failed run leaves none that look current, with the partial files
// of an interrupted one (output_files::WholeFile); the driver installed in
// it (driver_installation.h) with its temporary folder temp/ (a private
// folder, private_folder.h), which the platform reports as the user's
// temporary folder while the object lives.
#include <filesystem>
#include <optional>
#include <ostream>

#include "tools/plot/driver_installation.h"
#include "tools/plot/folder_lock.h"

namespace plot {

class OutputFolder {
  public:
    // The folder is one that judge_output_folder resolved and accepted.
    // Throws Failure when the folder cannot be made, others could change it
    // once made, it cannot be locked or cleared, the driver cannot be
    // installed, or temp/ is no private folder of the user's own.
    OutputFolder(const std::filesystem::path& folder, int model, std::ostream& out);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    std::filesystem::path job() const { return m_folder / "job.prn"; }
    std::filesystem::path report() const { return m_folder / "jobcheck.txt"; }
    std::filesystem::path picture() const { return m_folder / "page.png"; }
    // The driver's temporary folder.
    std::filesystem::path temp() const { return m_folder / "temp"; }

  private:
    // Made first: the folder is cleared and filled under the lock.
    static std::filesystem::path made(const std::filesystem::path& folder);

    std::filesystem::path m_folder;
    FolderLock m_lock;
    std::optional<DriverInstallation> m_driver;
};

} // namespace plot
