/*
 * Answers GetPrinterDriverDirectoryW from one optional folder, which set_printer_driver_directory
 * replaces; while none is set, every lookup fails.
 */
#include "platform/win/printer_driver_directory.h"

#include <cstring>

namespace {

std::optional<std::u16string>& configured_folder() {
    static std::optional<std::u16string> folder;
    return folder;
}

} // namespace

BOOL GetPrinterDriverDirectoryW(LPCWSTR server, LPCWSTR, DWORD level, BYTE* buffer, DWORD size,
                                DWORD* needed) noexcept {
    // Only the local machine (a null server) at level 1 is answered; the environment is not looked
    // at.
    if (server != nullptr || level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const std::optional<std::u16string>& folder = configured_folder();
    if (!folder) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // The terminator counts: a folder of 4 characters takes 10 bytes.
    const DWORD bytes = static_cast<DWORD>((folder->size() + 1) * sizeof(char16_t));
    // needed is set before the size check, so a caller can pass a null buffer to learn the size.
    if (needed != nullptr) {
        *needed = bytes;
    }
    if (buffer == nullptr || size < bytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, folder->c_str(), bytes);
    return TRUE;
}

namespace platform {

void set_printer_driver_directory(std::optional<std::u16string> folder) {
    configured_folder() = std::move(folder);
}

} // namespace platform
