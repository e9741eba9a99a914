#pragma once

// The file layer: driver paths use '\' as Windows does; here they become
// UTF-8 Linux paths with '/'.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/windows_types.h"

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The attributes of an existing file or folder, else INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributesW(LPCWSTR path) noexcept;

// Opens a file by its wide path with an fopen mode such as u"rb".
std::FILE* _wfopen(LPCWSTR path, LPCWSTR mode) noexcept;

namespace platform {

std::string to_native_path(std::u16string_view path);
std::u16string from_native_path(std::string_view path);

} // namespace platform
