/*
 * Finds the local printer-driver directory, appends the version subfolder chosen by the
 * operating-system version, and returns the result both as wide text and as code page 1252 text.
 * Every step works in fixed MAX_PATH stack buffers. The caller's buffers are written only after
 * all checks pass. get_printer_driver_directory is an int wrapper of the same lookup.
 */
#include "plotter_model/printer_driver_directory.h"

#include <algorithm>
#include <string_view>

#include "platform/code_page.h"
#include "platform/win/os_version.h"
#include "platform/win/printer_driver_directory.h"

DriverDirectoryLookup look_up_printer_driver_directory(char out8[MAX_PATH], WCHAR out16[MAX_PATH]) {
    WCHAR directory[MAX_PATH] = {};
    DWORD needed = 0;
    // The buffer size is given in bytes; a directory longer than the buffer fails with
    // ERROR_INSUFFICIENT_BUFFER and is reported as too_long.
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory),
                                    sizeof directory, &needed)) {
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? DriverDirectoryLookup::too_long
                                                           : DriverDirectoryLookup::not_found;
    }
    // Forces a terminator in case the returned text fills the buffer, so the string_view below
    // always ends inside it.
    directory[MAX_PATH - 1] = u'\0';
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) {
        return DriverDirectoryLookup::not_found;
    }
    // The folder is put together in place: the lookup allocates nothing, so
    // that its callers, which throw nothing, cannot fail for want of memory.
    const std::u16string_view subfolder = version.dwPlatformId != VER_PLATFORM_WIN32_NT ? u""
                                          : version.dwMajorVersion == 4                 ? u"\\2"
                                                                                        : u"\\3";
    const std::u16string_view base(directory);
    // The >= leaves room for the terminator: a 258-character base plus "\3" (2 characters) makes
    // 260 and is too long for MAX_PATH 260.
    if (base.size() + subfolder.size() >= MAX_PATH) {
        return DriverDirectoryLookup::too_long;
    }
    WCHAR folder[MAX_PATH] = {};
    // The inner copy returns the end of the base, so the subfolder is written straight after it;
    // the zero-filled rest terminates the text.
    std::copy(subfolder.begin(), subfolder.end(), std::copy(base.begin(), base.end(), folder));
    char narrow[MAX_PATH] = {};
    int used_default = 0;
    // used_default is nonzero when any character was replaced by the default character; because
    // the source length is -1, the terminator is converted too.
    if (WideCharToMultiByte(1252, 0, folder, -1, narrow, MAX_PATH, nullptr, &used_default) == 0 ||
        used_default != 0) {
        return DriverDirectoryLookup::not_found;
    }
    // Copying the whole MAX_PATH buffers carries the zero fill past the terminator into the
    // caller's buffers.
    std::copy_n(narrow, MAX_PATH, out8);
    std::copy_n(folder, MAX_PATH, out16);
    return DriverDirectoryLookup::found;
}

int get_printer_driver_directory(char out8[MAX_PATH], WCHAR out16[MAX_PATH]) {
    return look_up_printer_driver_directory(out8, out16) == DriverDirectoryLookup::found ? 1 : 0;
}
