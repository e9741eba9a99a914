#pragma once

// The limit of open files as the commands' lines name it. A command that
// finds no descriptor left, for a file of its own or for one the driver or
// the host opens through the platform (platform/win/descriptor_shortages.h),
// says so instead of the system's "Too many open files" or the driver's
// message that it could not open a file.
#include <string>

namespace command_line {

// The end of a line that names the limit the errno says was reached: "the
// limit of open files (7) is reached" for EMFILE, with the process's limit
// while it has one, and "the system's limit of open files is reached" for
// ENFILE.
std::string open_files_limit_reached(int error);

// Why a file could not be opened or examined: the limit of open files for
// EMFILE and ENFILE, else the system's text for the errno.
std::string error_text(int error);

} // namespace command_line
