#pragma once

// The plot's output folder, held for the whole run: made when it is not
// there, held open as judged once made (output_folder_path.h), and locked
// (folder_lock.h), so that plots into one folder run one after the other;
// the job, report and picture of an earlier run removed, so that a failed
// run leaves none that look current, with the partial files of an
// interrupted one (output_files::WholeFile); the driver installed in it
// (driver_installation.h) with its temporary folder temp/ (a private
// folder, private_folder.h), which the platform reports as the user's
// temporary folder while the object lives.
#include <filesystem>
#include <optional>
#include <ostream>

#include "tools/output_files/held_folder.h"
#include "tools/plot/driver_installation.h"
#include "tools/plot/folder_lock.h"

namespace plot {

class OutputFolder {
  public:
    // The folder is one that judge_output_folder resolved and accepted.
    // Throws Failure when the folder cannot be made, others could change it
    // or its path once made (exit status 2), it cannot be locked or
    // cleared, the driver cannot be installed, or temp/ is no private folder
    // of the user's own.
    OutputFolder(const std::filesystem::path& folder, int model, std::ostream& out);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // The folder held open, in which the plot writes its files.
    const output_files::HeldFolder& folder() const { return m_folder; }
    std::filesystem::path job() const { return m_folder.path / job_name; }
    std::filesystem::path report() const { return m_folder.path / report_name; }
    std::filesystem::path picture() const { return m_folder.path / picture_name; }

    // The driver's temporary folder.
    std::filesystem::path temp() const { return m_folder.path / "temp"; }

    static constexpr const char* job_name = "job.prn";
    static constexpr const char* report_name = "jobcheck.txt";
    static constexpr const char* picture_name = "page.png";

  private:
    // Made first: the folder is cleared and filled under the lock.
    static output_files::HeldFolder made(const std::filesystem::path& folder);

    output_files::HeldFolder m_folder;
    FolderLock m_lock;
    std::optional<DriverInstallation> m_driver;
};

} // namespace plot
