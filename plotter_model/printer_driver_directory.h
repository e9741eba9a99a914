#pragma once

// The folder in which the printer's own Windows driver installs the media
// database files: the local machine's printer-driver directory with its
// version subfolder, "\3" on the NT platform ("\2" when its major version is
// 4) and none on other platforms.
#include "platform/windows_types.h"

// Fills both caller buffers of MAX_PATH characters, terminator included,
// with the folder: as 8-bit text in code page 1252 and as wide text. 1 on
// success. 0, with neither buffer written, when the directory or the
// operating-system version cannot be had, when the folder does not fit, or
// when it holds a character that code page 1252 cannot carry (an 8-bit path
// with a '?' in its place would name another file).
int get_printer_driver_directory(char out8[MAX_PATH], WCHAR out16[MAX_PATH]);
