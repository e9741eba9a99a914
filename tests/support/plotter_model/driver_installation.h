#pragma once

// A driver installed as a plotter definition finds it, in a temporary
// folder: a plug-in folder holding a module file and its description file,
// and the printer-driver directory (which the printer-driver folder service
// reports while the object lives) with a version subfolder "3" for the
// media database.
#include <filesystem>
#include <string>

#include "platform/windows_types.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/printer_driver_folder.h"
#include "tools/format_writers/media_database/media_db_builder.h"

namespace plotter_fixture {

class DriverInstallation {
  public:
    // The module file is a copy of the library at module_source, loaded;
    // its description file names the driver node "Tessaplot_TK2200" with
    // descriptor "Tessaplot|Tessaplot TK2200" and info
    // "Brevik printers|TK2200 raster". No database is installed yet.
    explicit DriverInstallation(const std::filesystem::path& module_source);
    ~DriverInstallation();
    DriverInstallation(const DriverInstallation&) = delete;
    DriverInstallation& operator=(const DriverInstallation&) = delete;

    HMODULE module() const { return m_module; }
    std::filesystem::path module_path() const;
    std::filesystem::path description_path() const;
    // The printer-driver directory as the service reports it (before the
    // version subfolder).
    std::filesystem::path driver_directory() const;
    // Where the TK2200 database, or the database file of this name (such
    // as "LXDB2100.CIP"), belongs on the NT platform.
    std::filesystem::path database_path() const;
    std::filesystem::path database_path(const std::string& file_name) const;

    void write_description(const std::string& text) const;
    void install_database(const media_db_builder::Database& database) const;
    void install_database(const media_db_builder::BuiltDatabase& built) const;
    void install_database(const std::string& file_name,
                          const media_db_builder::BuiltDatabase& built) const;
    void remove_database() const;

  private:
    test_support::TempFolder m_root;
    PrinterDriverFolder m_printers;
    HMODULE m_module = nullptr;
};

} // namespace plotter_fixture
