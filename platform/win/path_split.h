#pragma once

// Splitting a path into drive, folder, file name and extension, the way the
// Windows run-time does; both '\' and '/' separate folders.
#include <string>
#include <string_view>

namespace platform {

struct PathParts {
    std::u16string drive;     // "C:" or empty
    std::u16string folder;    // up to and including the last separator
    std::u16string name;      // the file name without its extension
    std::u16string extension; // from the last '.' of the file name, or empty
};

PathParts split_path(std::u16string_view path);

} // namespace platform
