#include "plotter_model/media_database_check.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "media_database/clip3_loader.h"
#include "media_database/clip3_queries.h"
#include "platform/code_page.h"
#include "platform/text/wide_format.h"
#include "platform/win/files.h"
#include "platform/win/message_boxes.h"
#include "plotter_model/printer_driver_directory.h"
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
    g_db_warning_shown = 1;
}

std::string field(const char* text, std::size_t width) {
    return std::string(text, strnlen(text, width));
}

std::string version_part(const MediaDatabaseInfo& info) {
    std::string part =
        " - CLIP DB Version " + field(info.database_version, 3) + " " + field(info.text15, 8);
    const std::string code = field(info.text25, 3);
    if (!code.empty()) {
        part += " (" + code + ")";
    }
    return part;
}

// The database version as a decimal number; 0 for a text that is none.
double version_number(const MediaDatabaseInfo& info) {
    const std::string text = field(info.database_version, 3);
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        return 0;
    }
    return value;
}

// The header texts of a database that loads whole; false when it does not.
bool loaded_database_info(const char* path, MediaDatabaseInfo& info) {
    const std::uint32_t size = clip3LoadDatabase(path, nullptr);
    if (size == 0) {
        return false;
    }
    const std::unique_ptr<MediaDatabaseImage[]> image(new (std::nothrow)
                                                          MediaDatabaseImage[size]());
    // The capacity guards against a file that grew since the size was asked.
    return image && clip3LoadDatabaseEx(path, image.get(), size, nullptr) == size &&
           clip3GetDbInfo(image.get(), &info) != 0;
}

// The database path in both forms; false when a form does not fit a path
// buffer.
bool database_paths(std::u16string_view file_name, std::string& path8, std::u16string& path16) {
    char folder8[MAX_PATH];
    WCHAR folder16[MAX_PATH];
    if (!get_printer_driver_directory(folder8, folder16)) {
        return false;
    }
    char name8[MAX_PATH] = {};
    const std::u16string name16(file_name);
    if (WideCharToMultiByte(1252, 0, name16.c_str(), -1, name8, MAX_PATH, nullptr, nullptr) == 0) {
        return false;
    }
    path8 = std::string(folder8) + name8;
    path16 = std::u16string(folder16) + name16;
    return path8.size() < MAX_PATH && path16.size() < MAX_PATH;
}

} // namespace

std::string check_media_database() {
    const ModelRow model = *model_row(checked_model);
    const std::u16string message =
        platform::format_wide(language_build().tables->texts.not_installed, {model.model_name});

    std::string path8;
    std::u16string path16;
    if (!database_paths(model.database_file_name, path8, path16) ||
        GetFileAttributesW(path16.c_str()) == INVALID_FILE_ATTRIBUTES) {
        show_not_installed_once(message);
        return no_database_part;
    }
    MediaDatabaseInfo info{};
    const bool loaded = loaded_database_info(path8.c_str(), info);
    if (!loaded) {
        info = MediaDatabaseInfo{};
        if (clip3ReadDbInfo(path8.c_str(), &info) == 0) {
            show_not_installed_once(message);
            return no_database_part;
        }
    }
    g_db_warning_shown = 0;
    if (field(info.format_version, 3) != "3.0") {
        show_not_installed_once(message);
    }
    if (version_number(info) < 2.0) {
        show_not_installed_once(message);
    }
    if (!loaded) {
        show_not_installed_once(message);
    }
    return version_part(info);
}
