/*
 * Opens a printer model's media database from the printer-driver folder and builds the matching
 * not-installed message. The folder lookup's three results map onto the opening's failure codes.
 * The file name is narrowed to code page 1252 and passed with the 8-bit folder to
 * open_media_database.
 */
#include "plotter_model/model_media_database.h"

#include <string_view>

#include "platform/code_page.h"
#include "platform/text/wide_format.h"
#include "plotter_model/printer_driver_directory.h"
#include "resources/builds/language_build.h"
#include "shared/language_tables.h"

MediaDatabaseOpening open_model_media_database(const ModelRow& model) noexcept {
    char folder8[MAX_PATH];
    WCHAR folder16[MAX_PATH];
    MediaDatabaseOpening failed;
    switch (look_up_printer_driver_directory(folder8, folder16)) {
    case DriverDirectoryLookup::found:
        break;
    case DriverDirectoryLookup::not_found:
        failed.failure = MediaDatabaseOpenFailure::no_driver_directory;
        return failed;
    case DriverDirectoryLookup::too_long:
        failed.failure = MediaDatabaseOpenFailure::path_too_long;
        return failed;
    }
    const std::u16string_view name16 = model.database_file_name;
    char name8[MAX_PATH];
    // The name is converted without a terminator, so only its own characters are counted; a name
    // that needs more than MAX_PATH bytes makes the call return 0.
    const int length = WideCharToMultiByte(1252, 0, name16.data(), static_cast<int>(name16.size()),
                                           name8, MAX_PATH, nullptr, nullptr);
    // An empty name also gives 0, so it is not taken as too long and goes on to
    // open_media_database as an empty name.
    if (length == 0 && !name16.empty()) {
        failed.failure = MediaDatabaseOpenFailure::path_too_long;
        return failed;
    }
    return open_media_database(folder8, std::string_view(name8, static_cast<std::size_t>(length)));
}

std::u16string not_installed_message(std::u16string_view model_name) {
    // The model's name fills the one placeholder of the build's not-installed text.
    return platform::format_wide(language_build().tables->texts.not_installed, {model_name});
}
