/*
 * Maps Windows file calls onto Linux: wide paths become UTF-8 with '/' separators, and write modes
 * go through create_fresh_file. Search handles are heap records kept in a set, so FindClose can
 * reject a handle it never gave. Failures report through SetLastError, except in _wfopen, which
 * leaves errno.
 */
#include "platform/win/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/utf.h"
#include "platform/win/descriptor_shortages.h"

namespace {

// An empty record: its address alone serves as the search handle.
struct FileSearch {};

std::set<const FileSearch*>& open_searches() {
    static std::set<const FileSearch*> searches;
    return searches;
}

// A file written anew at the name, as Windows makes it: a file or a link
// that stands there is removed first (never what the link names), and the
// new file is made without following a link that may have come in between.
// A device or a pipe is opened as it stands, without waiting for a reader;
// a folder makes the call fail.
std::FILE* create_fresh_file(const char* path, const char* mode) {
    struct stat status {};
    // Only a regular file or a link is removed; a device or a pipe stays and is opened, and a
    // folder stays and makes open fail. A failed unlink ends the call before any open.
    if (::lstat(path, &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) &&
        ::unlink(path) != 0) {
        return nullptr;
    }
    // Any '+' in the mode, as in "wb+", asks for reading too; otherwise the descriptor is
    // write-only.
    const int access = std::strchr(mode, '+') != nullptr ? O_RDWR : O_WRONLY;
    // O_NONBLOCK keeps open from waiting for a pipe's reader; O_NOFOLLOW fails rather than follow
    // a link made after the unlink.
    const int descriptor =
        ::open(path, access | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        platform::note_failed_open(errno);
        return nullptr;
    }
    std::FILE* file = nullptr;
    const int flags = ::fcntl(descriptor, F_GETFL);
    // Blocking mode is restored before fdopen so writes through the stream wait as usual. If that
    // or fdopen fails, the descriptor is closed here, since no stream owns it.
    if (flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        file = ::fdopen(descriptor, mode);
    }
    if (file == nullptr) {
        ::close(descriptor);
    }
    return file;
}

} // namespace

namespace platform {

std::size_t open_file_searches() {
    return open_searches().size();
}

std::string to_native_path(std::u16string_view path) {
    std::string native = to_utf8(path);
    // Only separators change: "C:\a\b" becomes "C:/a/b", so a drive prefix stays as plain text.
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::u16string from_native_path(std::string_view path) {
    return from_utf8(path);
}

std::FILE* open_native_file(const char* path, const char* mode) noexcept {
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    // Every mode starting with 'w' is made fresh; read and append modes go to fopen unchanged.
    if (mode[0] == 'w') {
        return create_fresh_file(path, mode);
    }
    std::FILE* file = std::fopen(path, mode);
    if (file == nullptr) {
        note_failed_open(errno);
    }
    return file;
}

} // namespace platform

DWORD GetFileAttributesW(LPCWSTR path) noexcept {
    try {
        struct stat status {};
        if (path == nullptr || stat(platform::to_native_path(path).c_str(), &status) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_FILE_ATTRIBUTES;
        }
        // Anything but a folder, a device or a pipe among them, reports as a normal file.
        return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    } catch (...) {
        // When converting the path throws, the last error is left as it was.
        return INVALID_FILE_ATTRIBUTES;
    }
}

std::FILE* _wfopen(LPCWSTR path, LPCWSTR mode) noexcept {
    try {
        if (path == nullptr || mode == nullptr) {
            return nullptr;
        }
        return platform::open_native_file(platform::to_native_path(path).c_str(),
                                          platform::to_utf8(mode).c_str());
    } catch (...) {
        // Any exception from converting the path or the mode is reported as ENOMEM.
        errno = ENOMEM;
        return nullptr;
    }
}

BOOL DeleteFileW(LPCWSTR path) noexcept {
    try {
        struct stat status {};
        const std::string native = path != nullptr ? platform::to_native_path(path) : std::string();
        // lstat, so a link itself is found and deleted, never what it names; a dangling link is
        // found too.
        if (path == nullptr || lstat(native.c_str(), &status) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        // A folder is refused before unlink, and every unlink failure reports access denied,
        // whatever errno says.
        if (S_ISDIR(status.st_mode) || unlink(native.c_str()) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

HANDLE FindFirstFileW(LPCWSTR path, WIN32_FIND_DATAW* data) noexcept {
    try {
        if (path == nullptr || data == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        struct stat status {};
        if (stat(platform::to_native_path(path).c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        const std::u16string_view whole(path);
        // Both separators count: for u"dir\\sub/a.txt" the name is u"a.txt"; a path without either
        // is the whole name.
        const std::size_t separator = whole.find_last_of(u"\\/");
        const std::u16string_view name =
            whole.substr(separator == std::u16string_view::npos ? 0 : separator + 1);
        *data = WIN32_FIND_DATAW{};
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        const auto size = static_cast<std::uint64_t>(status.st_size);
        // The size splits into halves: 5 GiB, 0x140000000, gives high 1 and low 0x40000000.
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(size);
        // Names longer than MAX_PATH - 1 are cut; the zeroed struct supplies the terminator.
        std::copy_n(name.data(), std::min<std::size_t>(name.size(), MAX_PATH - 1), data->cFileName);
        // The record enters the set before ownership is released, so a throwing insert still frees
        // it through the unique_ptr.
        auto search = std::make_unique<FileSearch>();
        open_searches().insert(search.get());
        return search.release();
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
}

BOOL FindClose(HANDLE search) noexcept {
    const auto* open = static_cast<const FileSearch*>(search);
    // erase returns 0 for an unknown or already closed handle, so no record is deleted twice.
    if (open_searches().erase(open) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete open;
    return TRUE;
}
