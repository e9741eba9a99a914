/*
 * Lays out a driver installation under a temporary root. The constructor copies a module into a
 * driver folder, writes beside it a description naming one TK2200 node, and loads the copy, which
 * the destructor frees. Database files go through m_printers, and every database overload without
 * a file name uses LXDB2200.CIP.
 */
#include "tests/support/plotter_model/driver_installation.h"

#include <stdexcept>

#include "platform/win/libraries.h"
#include "tests/support/plotter_model/description_writer.h"

namespace plotter_fixture {

namespace fs = std::filesystem;

DriverInstallation::DriverInstallation(const fs::path& module_source) {
    // copy_file creates no parent folders and throws when the target exists.
    fs::create_directories(module_path().parent_path());
    fs::copy_file(module_source, module_path());
    write_description(description_fixture::description_text({description_fixture::driver_node(
        "Tessaplot_TK2200", "Tessaplot|Tessaplot TK2200", "Brevik printers|TK2200 raster")}));
    // Loaded from the copy, so the module's own path lies in the temporary driver folder.
    m_module = LoadLibraryW(test_support::wide_path(module_path()).c_str());
    if (m_module == nullptr) {
        throw std::runtime_error("cannot load " + module_path().string());
    }
}

DriverInstallation::~DriverInstallation() {
    FreeLibrary(m_module);
}

fs::path DriverInstallation::module_path() const {
    return m_root.path() / "driver" / "rstdvex10_10.hdi";
}

fs::path DriverInstallation::description_path() const {
    return m_root.path() / "driver" / "rstdvex10_10.DRC";
}

fs::path DriverInstallation::driver_directory() const {
    return m_printers.directory();
}

fs::path DriverInstallation::database_path() const {
    return database_path("LXDB2200.CIP");
}

fs::path DriverInstallation::database_path(const std::string& file_name) const {
    return m_printers.database_path(file_name);
}

void DriverInstallation::write_description(const std::string& text) const {
    description_fixture::write_text_file(description_path(), text);
}

void DriverInstallation::install_database(const media_db_builder::Database& database) const {
    install_database(media_db_builder::build_database(database));
}

void DriverInstallation::install_database(const media_db_builder::BuiltDatabase& built) const {
    install_database("LXDB2200.CIP", built);
}

void DriverInstallation::install_database(const std::string& file_name,
                                          const media_db_builder::BuiltDatabase& built) const {
    m_printers.install(file_name, built);
}

void DriverInstallation::remove_database() const {
    // fs::remove returns false for a missing file instead of throwing.
    fs::remove(database_path());
}

} // namespace plotter_fixture
