#pragma once

// The printer-driver folder of the local machine. There is none until a
// test or the host simulator sets one.
#include <optional>
#include <string>

#include "platform/windows_types.h"

// Fills buffer (size in bytes) with the folder at level 1 of the local
// machine; needed receives the bytes the folder takes with its terminator.
BOOL GetPrinterDriverDirectoryW(LPCWSTR server, LPCWSTR environment, DWORD level, BYTE* buffer,
                                DWORD size, DWORD* needed) noexcept;

namespace platform {

// Test control: the folder to report, or nullopt for a failing lookup.
void set_printer_driver_directory(std::optional<std::u16string> folder);

} // namespace platform
