#include "plotter_model/printer_driver_directory.h"

#include <algorithm>
#include <string>

#include "platform/code_page.h"
#include "platform/win/os_version.h"
#include "platform/win/printer_driver_directory.h"

int get_printer_driver_directory(char out8[MAX_PATH], WCHAR out16[MAX_PATH]) {
    WCHAR directory[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory),
                                    sizeof directory, &needed)) {
        return 0;
    }
    directory[MAX_PATH - 1] = u'\0';
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) {
        return 0;
    }
    std::u16string folder(directory);
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        folder += version.dwMajorVersion == 4 ? u"\\2" : u"\\3";
    }
    if (folder.size() >= MAX_PATH) {
        return 0;
    }
    char narrow[MAX_PATH] = {};
    int used_default = 0;
    if (WideCharToMultiByte(1252, 0, folder.c_str(), -1, narrow, MAX_PATH, nullptr,
                            &used_default) == 0 ||
        used_default != 0) {
        return 0;
    }
    std::copy_n(narrow, MAX_PATH, out8);
    std::copy(folder.c_str(), folder.c_str() + folder.size() + 1, out16);
    return 1;
}
