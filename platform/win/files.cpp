#include "platform/win/files.h"

#include <algorithm>
#include <sys/stat.h>

#include "platform/text/utf.h"

namespace platform {

std::string to_native_path(std::u16string_view path) {
    std::string native = to_utf8(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::u16string from_native_path(std::string_view path) {
    return from_utf8(path);
}

} // namespace platform

DWORD GetFileAttributesW(LPCWSTR path) noexcept {
    try {
        struct stat status {};
        if (path == nullptr || stat(platform::to_native_path(path).c_str(), &status) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_FILE_ATTRIBUTES;
        }
        return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    } catch (...) {
        return INVALID_FILE_ATTRIBUTES;
    }
}

std::FILE* _wfopen(LPCWSTR path, LPCWSTR mode) noexcept {
    try {
        if (path == nullptr || mode == nullptr) {
            return nullptr;
        }
        return std::fopen(platform::to_native_path(path).c_str(), platform::to_utf8(mode).c_str());
    } catch (...) {
        return nullptr;
    }
}
