/*
 * Makes a printers folder with its subfolder "3" inside a temporary folder, points the platform's
 * printer-driver directory at it while the object lives, and writes built media databases into the
 * subfolder. The constructor sets the override only after the folders exist, and the destructor
 * clears it with nullopt before m_root goes away.
 */
#include "tests/support/plotter_model/printer_driver_folder.h"

#include <stdexcept>

#include "platform/win/printer_driver_directory.h"
#include "tools/sample_data/sample_databases.h"

namespace plotter_fixture {

namespace fs = std::filesystem;

PrinterDriverFolder::PrinterDriverFolder() {
    fs::create_directories(directory() / "3");
    platform::set_printer_driver_directory(test_support::wide_path(directory()));
}

PrinterDriverFolder::~PrinterDriverFolder() {
    platform::set_printer_driver_directory(std::nullopt);
}

fs::path PrinterDriverFolder::directory() const {
    return m_root.path() / "printers";
}

fs::path PrinterDriverFolder::database_path(const std::string& file_name) const {
    return directory() / "3" / file_name;
}

void PrinterDriverFolder::install(const std::string& file_name,
                                  const media_db_builder::BuiltDatabase& built) const {
    // A pipe of that name would hold the write up.
    fs::remove(database_path(file_name));
    // A failed write throws and names the full path, so a test stops here instead of running
    // without its database.
    if (!built.write(database_path(file_name).string())) {
        throw std::runtime_error("cannot write " + database_path(file_name).string());
    }
}

void PrinterDriverFolder::install_sample_databases() const {
    for (const int model : {2100, 2200, 2300}) {
        install(sample_data::sample_database_file_name(model),
                sample_data::built_sample_database(model));
    }
}

} // namespace plotter_fixture
