/*
 * Splits a path by taking off its drive, then its folder, then its extension, each from what the
 * step before left.
 */
#include "platform/win/path_split.h"

namespace platform {

PathParts split_path(std::u16string_view path) {
    PathParts parts;
    if (path.size() >= 2 && path[1] == u':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const std::size_t last_separator = path.find_last_of(u"\\/");
    if (last_separator != std::u16string_view::npos) {
        parts.folder = path.substr(0, last_separator + 1);
        path.remove_prefix(last_separator + 1);
    }
    // Only the file name is searched, so a dot in a folder is no extension: C:\a.b\f.tar.gz gives
    // C:, \a.b\, f.tar and .gz.
    const std::size_t last_dot = path.rfind(u'.');
    if (last_dot != std::u16string_view::npos) {
        parts.extension = path.substr(last_dot);
        path = path.substr(0, last_dot);
    }
    parts.name = path;
    return parts;
}

} // namespace platform
