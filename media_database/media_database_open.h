#pragma once

// Opening a model's media database the one way every user of it does (the
// plotter definition, page start and end, the Custom Properties lists): only
// a regular file counts, the image is loaded whole into zero-filled memory of
// the size the loader asked for, the fill must give that same size, and the
// file must have the format "3.0" and a database version of at least 2.0.
#include "media_database/clip3_image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Why a database could not be opened.
enum class MediaDatabaseOpenFailure : std::uint8_t {
    none,
    // The printer-driver folder cannot be had (reported by the callers that
    // look the folder up).
    no_driver_directory,
    // The folder and the file name do not fit a driver path.
    path_too_long,
    // No regular file at the path: a folder, a pipe or a device of that name
    // counts as missing.
    missing_file,
    // The file holds no database header (too short, or not "clip").
    unreadable_header,
    wrong_format,
    old_version,
    // The header is sound but the image cannot be loaded whole: a damaged or
    // truncated file, one that changed between the two loader calls, or no
    // memory for it.
    not_loadable,
};

// A short English name of the reason, for messages and test output.
const char* media_database_open_failure_name(MediaDatabaseOpenFailure failure) noexcept;

// Driver paths live in buffers of this many characters, terminator included.
inline constexpr std::size_t media_database_path_capacity = 260;

// A loaded database image, freed when the object goes.
class OwnedMediaDatabaseImage {
  public:
    OwnedMediaDatabaseImage() = default;
    OwnedMediaDatabaseImage(std::unique_ptr<MediaDatabaseImage[]> bytes,
                            std::uint32_t size) noexcept
        : bytes_(std::move(bytes)), size_(size) {}

    // The image; the queries' filters and priority selection write into it.
    MediaDatabaseImage* get() const noexcept { return bytes_.get(); }
    std::uint32_t size() const noexcept { return size_; }
    explicit operator bool() const noexcept { return bytes_ != nullptr; }

  private:
    std::unique_ptr<MediaDatabaseImage[]> bytes_;
    std::uint32_t size_ = 0;
};

struct MediaDatabaseOpening {
    MediaDatabaseOpenFailure failure = MediaDatabaseOpenFailure::none;
    // The 8-bit path the database was looked for at (empty when none could be
    // built); page end reloads the database by it.
    std::string path;
    // The header's texts, when the file has a readable header (every outcome
    // from wrong_format on, success included).
    bool header_read = false;
    MediaDatabaseInfo info{};
    // The image, on success only.
    OwnedMediaDatabaseImage image;

    bool ok() const noexcept { return failure == MediaDatabaseOpenFailure::none; }
};

// The database version rule: the three characters of the version field read
// as a decimal number the way atof reads them in the C locale (leading
// blanks and a sign allowed, so " 2.0" and "+2." are 2), and at least 2.0. A
// text that is no number reads as 0.
bool media_database_version_supported(const MediaDatabaseInfo& info) noexcept;

// Opens the database file file_name (with its leading '\') in the folder,
// both 8-bit in code page 1252 as the driver makes its paths.
MediaDatabaseOpening open_media_database(std::string_view folder,
                                         std::string_view file_name) noexcept;

// Opens the database at a path made before, such as the one page start
// keeps for page end.
MediaDatabaseOpening open_media_database_at(std::string_view path) noexcept;
