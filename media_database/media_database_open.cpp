/*
 * Builds a database path from a folder and a file name, then opens and checks the file, recording
 * the outcome in a MediaDatabaseOpening. open_media_database checks the path length and builds the
 * string. open_file first checks that Clip3File can open the path, then load_whole asks the loader
 * for the image size, allocates zero-filled memory of that size and fills it. On a loaded image
 * the header is read from memory; when loading fails, the header is read from the file alone to
 * tell which rule failed. The format rule is checked before the version rule, so a file that fails
 * both reports wrong_format.
 */
#include "media_database/media_database_open.h"

#include "media_database/clip3_file.h"
#include "media_database/clip3_loader.h"
#include "media_database/clip3_queries.h"

#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>

namespace {

constexpr double lowest_supported_version = 2.0;

bool format_supported(const MediaDatabaseInfo& info) noexcept {
    // A byte comparison over the field's full size, not a numeric one, so only that exact spelling
    // of the format passes.
    return std::memcmp(info.format_version, "3.0", sizeof info.format_version) == 0;
}

// The header rules, format first; none when both hold.
MediaDatabaseOpenFailure header_failure(const MediaDatabaseInfo& info) noexcept {
    if (!format_supported(info)) {
        return MediaDatabaseOpenFailure::wrong_format;
    }
    if (!media_database_version_supported(info)) {
        return MediaDatabaseOpenFailure::old_version;
    }
    return MediaDatabaseOpenFailure::none;
}

// Size query, zero-filled image of that size, fill that must agree.
OwnedMediaDatabaseImage load_whole(const char* path) noexcept {
    // A null output makes this a size query; 0 means the loader cannot use the file at all.
    const std::uint32_t size = clip3LoadDatabase(path, nullptr);
    if (size == 0) {
        return {};
    }
    // The () value-initialises the array, so the image starts zero-filled; nothrow turns a failed
    // allocation into null instead of an exception escaping this noexcept function.
    std::unique_ptr<MediaDatabaseImage[]> bytes(new (std::nothrow) MediaDatabaseImage[size]());
    // The fill must report the same size as the query; a file that changed between the two calls
    // gives another count and is refused.
    if (bytes == nullptr || clip3LoadDatabaseEx(path, bytes.get(), size, nullptr) != size) {
        return {};
    }
    return {std::move(bytes), size};
}

void open_file(MediaDatabaseOpening& opening) noexcept {
    const char* path = opening.path.c_str();
    // The temporary exists only for this check; the loader reopens the file by its path.
    if (!Clip3File(path).is_open()) {
        opening.failure = MediaDatabaseOpenFailure::missing_file;
        return;
    }
    OwnedMediaDatabaseImage image = load_whole(path);
    if (image) {
        // The header comes from the image already in memory, so the file is not read a third time.
        clip3GetDbInfo(image.get(), &opening.info);
        opening.header_read = true;
        opening.failure = header_failure(opening.info);
        // On a header failure the image is freed on return, but header_read stays true so the
        // caller can still show the texts.
        if (opening.ok()) {
            opening.image = std::move(image);
        }
        return;
    }
    // Say why the load failed, from the header alone.
    if (clip3ReadDbInfo(path, &opening.info) == 0) {
        opening.info = MediaDatabaseInfo{};
        opening.failure = MediaDatabaseOpenFailure::unreadable_header;
        return;
    }
    opening.header_read = true;
    opening.failure = header_failure(opening.info);
    // Both header rules pass, yet the whole load failed, so the reason is the load itself.
    if (opening.ok()) {
        opening.failure = MediaDatabaseOpenFailure::not_loadable;
    }
}

} // namespace

const char* media_database_open_failure_name(MediaDatabaseOpenFailure failure) noexcept {
    switch (failure) {
    case MediaDatabaseOpenFailure::none:
        return "none";
    case MediaDatabaseOpenFailure::no_driver_directory:
        return "no printer-driver folder";
    case MediaDatabaseOpenFailure::path_too_long:
        return "path too long";
    case MediaDatabaseOpenFailure::missing_file:
        return "no database file";
    case MediaDatabaseOpenFailure::unreadable_header:
        return "no database header";
    case MediaDatabaseOpenFailure::wrong_format:
        return "format other than 3.0";
    case MediaDatabaseOpenFailure::old_version:
        return "version below 2.0";
    case MediaDatabaseOpenFailure::not_loadable:
        return "database cannot be loaded";
    }
    return "unknown";
}

bool media_database_version_supported(const MediaDatabaseInfo& info) noexcept {
    // Created once per process; the "C" numeric locale keeps '.' as the decimal point whatever the
    // process locale is. If newlocale fails, every version reads as 0 and is refused.
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    // The extra zeroed byte terminates the copy, so strtod_l stops inside it even when the field
    // uses all its bytes: a field "2.0" with no terminator becomes "2.0\0", reads 2.0 and passes.
    char text[sizeof info.database_version + 1] = {};
    std::memcpy(text, info.database_version, sizeof info.database_version);
    const double version = c_locale != locale_t{} ? strtod_l(text, nullptr, c_locale) : 0.0;
    // Written so that a version that is not a number (NaN) is refused too.
    return version >= lowest_supported_version;
}

MediaDatabaseOpening open_media_database(std::string_view folder,
                                         std::string_view file_name) noexcept {
    MediaDatabaseOpening opening;
    // The capacity counts the terminator, so with 260 a combined length of 259 is accepted and 260
    // is refused.
    if (folder.size() + file_name.size() >= media_database_path_capacity) {
        opening.failure = MediaDatabaseOpenFailure::path_too_long;
        return opening;
    }
    // reserve and append can throw std::bad_alloc; it is caught here because this function is
    // noexcept.
    try {
        opening.path.reserve(folder.size() + file_name.size());
        opening.path.append(folder).append(file_name);
    } catch (...) {
        opening.failure = MediaDatabaseOpenFailure::not_loadable;
        return opening;
    }
    open_file(opening);
    return opening;
}

MediaDatabaseOpening open_media_database_at(std::string_view path) noexcept {
    // An empty file name makes the path be used whole, under the same length rule.
    return open_media_database(path, {});
}
