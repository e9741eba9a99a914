#pragma once

// The folder in which the printer's own Windows driver installs the media
// database files: the local machine's printer-driver directory with its
// version subfolder, "\3" on the NT platform ("\2" when its major version is
// 4) and none on other platforms.
#include "platform/windows_types.h"

enum class DriverDirectoryLookup {
    found,
    // The directory or the operating-system version cannot be had, or the
    // folder holds a character that code page 1252 cannot carry (an 8-bit
    // path with a '?' in its place would name another file).
    not_found,
    // The folder, with its subfolder, does not fit a path buffer.
    too_long,
};

// Fills both caller buffers of MAX_PATH characters, terminator included,
// with the folder: as 8-bit text in code page 1252 and as wide text. Neither
// buffer is written unless the folder is found.
DriverDirectoryLookup look_up_printer_driver_directory(char out8[MAX_PATH], WCHAR out16[MAX_PATH]);

// The same with the result 1 when the folder is found, else 0.
int get_printer_driver_directory(char out8[MAX_PATH], WCHAR out16[MAX_PATH]);
