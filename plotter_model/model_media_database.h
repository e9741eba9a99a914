#pragma once

// The media database of a printer model, opened from the printer-driver
// folder: the one way the plotter definition, page start and the Custom
// Properties lists open it.
#include <string>
#include <string_view>

#include "media_database/media_database_open.h"
#include "shared/model_table.h"

// Looks the printer-driver folder up and opens the model's database file in
// it (see open_media_database). A folder that cannot be had is
// no_driver_directory; a folder that does not fit a path buffer, alone or
// with the file name, is path_too_long.
MediaDatabaseOpening open_model_media_database(const ModelRow& model) noexcept;

// The build's message that the printer's own driver is not installed, naming
// the model (an empty name for none).
std::u16string not_installed_message(std::u16string_view model_name);
