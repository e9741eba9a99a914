#pragma once

// The limit of file size of the process (RLIMIT_FSIZE, as `prlimit --fsize`
// sets it), found where the driver's own files ran into it: the driver
// tells only that a file of its own could not be written.
#include <filesystem>
#include <optional>

namespace plot {

// A regular file in the folder whose size reached the limit of file size (a
// write past the limit fills the file up to it and fails); nothing when the
// process has no such limit or no file there reached it.
std::optional<std::filesystem::path> file_at_size_limit(const std::filesystem::path& folder);

} // namespace plot
