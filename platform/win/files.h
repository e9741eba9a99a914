#pragma once

// The file layer: driver paths use '\' as Windows does; here they become
// UTF-8 Linux paths with '/'.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/windows_types.h"

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The attributes of an existing file or folder, else INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributesW(LPCWSTR path) noexcept;

// Opens a file by its wide path with an fopen mode such as u"rb". A mode
// that writes a new file ("w", "wb", "wb+" ...) creates it fresh, as Windows
// does: a file or a link that stands at the name is replaced, a link there is
// never followed, a device is written as it stands, and a folder there makes
// the call fail. A failure leaves errno as fopen does (ENOMEM when memory ran
// out).
std::FILE* _wfopen(LPCWSTR path, LPCWSTR mode) noexcept;

// Deletes the file (not a folder) of that name; FALSE when there is none or
// it cannot be deleted.
BOOL DeleteFileW(LPCWSTR path) noexcept;

// What a file search reports of the file it found.
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    WCHAR cFileName[MAX_PATH];
};

// Looks for the file of that exact name ('*' and '?' are plain characters
// here, as Linux allows them in names). Only a regular file is found; a
// folder, a pipe or a device of that name is not. Returns a search handle for
// FindClose and fills data, or INVALID_HANDLE_VALUE.
HANDLE FindFirstFileW(LPCWSTR path, WIN32_FIND_DATAW* data) noexcept;
// Ends a search; FALSE for a handle that is no open search.
BOOL FindClose(HANDLE search) noexcept;

namespace platform {

std::string to_native_path(std::u16string_view path);
std::u16string from_native_path(std::string_view path);

// _wfopen for a path that is native already.
std::FILE* open_native_file(const char* path, const char* mode) noexcept;

// Test control: the number of searches not yet closed.
std::size_t open_file_searches();

} // namespace platform
