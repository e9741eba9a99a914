/*
 * Checks the installation's media database when a plotter definition is built, and produces the
 * 8-bit database part of the driver's version text. check_media_database opens the database of
 * ModelTable row 1 whatever model is chosen. It warns through show_not_installed_once and formats
 * the header's texts with version_part. g_db_warning_shown carries the warning state from one call
 * to the next.
 */
#include "plotter_model/media_database_check.h"

#include <cstring>

#include "platform/win/message_boxes.h"
#include "plotter_model/model_media_database.h"
#include "resources/builds/language_build.h"
#include "shared/language_tables.h"
#include "shared/model_table.h"

int g_db_warning_shown = 0;

namespace {

constexpr const char* no_database_part = "1.23";
// The model whose database stands for the installation (ModelTable row 1).
constexpr int checked_model = 1;

void show_not_installed_once(const std::u16string& message) {
    if (g_db_warning_shown == 0) {
        MessageBoxW(nullptr, message.c_str(),
                    language_build().tables->texts.caption_printing_failed, MB_ICONERROR);
    }
    // The flag is set even when no box was shown, so repeated missing-database calls stay silent
    // until a later call reads a header and clears it.
    g_db_warning_shown = 1;
}

// Header fields need not end in a terminator; strnlen stops at width, so a full 3-byte field
// followed by other bytes still yields just its 3 characters.
std::string field(const char* text, std::size_t width) {
    return std::string(text, strnlen(text, width));
}

std::string version_part(const MediaDatabaseInfo& info) {
    // Example: version field "3.0" and text field "ABC" give " - CLIP DB Version 3.0 ABC", and a
    // non-empty code is appended in parentheses.
    std::string part =
        " - CLIP DB Version " + field(info.database_version, 3) + " " + field(info.text15, 8);
    const std::string code = field(info.text25, 3);
    if (!code.empty()) {
        part += " (" + code + ")";
    }
    return part;
}

} // namespace

std::string check_media_database() {
    const ModelRow model = *model_row(checked_model);
    const std::u16string message = not_installed_message(model.model_name);

    const MediaDatabaseOpening opening = open_model_media_database(model);
    if (!opening.header_read) {
        show_not_installed_once(message);
        return no_database_part;
    }
    // The flag is cleared before the ok() test, so an unusable database warns on every definition
    // while a missing one warns only once.
    g_db_warning_shown = 0;
    if (!opening.ok()) {
        show_not_installed_once(message);
    }
    return version_part(opening.info);
}
