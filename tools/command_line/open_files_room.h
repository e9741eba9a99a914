#pragma once

// Whether a command has room under its limit of open files (RLIMIT_NOFILE,
// as `ulimit -n` or `prlimit --nofile` sets it) for the descriptors it needs
// at once. A command that finds no descriptor part-way cannot always tell
// why: the driver that opens its temporary files and media database shows a
// message box that a file could not be opened, or refuses the page, and the
// loader of a build cannot open the build or the pipe of its trial load. So
// the commands that drive the driver look before they start and name the
// limit.
#include <optional>
#include <string>

namespace command_line {

// The descriptors plot and hostsim keep room for: the most either has open
// at once (the build, its resource library and their trial loads, the folder
// lock, the driver's files of the page and the media database, the files it
// writes) is some four more than its standard streams, and a sanitizer's
// runtime takes a few of its own.
inline constexpr unsigned descriptors_needed = 16;

// Nothing when the process may open needed more descriptors under its limit,
// or when that cannot be told (no /proc); else why not, to follow the
// command's name: "the limit of open files (5) leaves 2 free, fewer than the
// 16 it needs".
std::optional<std::string> open_files_shortage(unsigned needed);

} // namespace command_line
