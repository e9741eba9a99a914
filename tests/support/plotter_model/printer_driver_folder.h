#pragma once

// A printer-driver directory in a temporary folder, which the printer-driver
// folder service reports while the object lives, with the version subfolder
// "3" where the media databases lie on the NT platform.
#include <filesystem>
#include <string>

#include "tests/support/platform/temp_folder.h"
#include "tools/format_writers/media_database/media_db_builder.h"

namespace plotter_fixture {

class PrinterDriverFolder {
  public:
    PrinterDriverFolder();
    ~PrinterDriverFolder();
    PrinterDriverFolder(const PrinterDriverFolder&) = delete;
    PrinterDriverFolder& operator=(const PrinterDriverFolder&) = delete;

    // The directory as the service reports it (before the version subfolder).
    std::filesystem::path directory() const;
    // Where a database file of this name belongs, e.g. "LXDB2100.CIP".
    std::filesystem::path database_path(const std::string& file_name) const;
    // Writes a fresh file under the name, whatever a test left there.
    void install(const std::string& file_name, const media_db_builder::BuiltDatabase& built) const;
    // The sample databases of the three models under their file names.
    void install_sample_databases() const;

  private:
    test_support::TempFolder m_root;
};

} // namespace plotter_fixture
