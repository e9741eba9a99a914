#pragma once

// Version resources of files. Every existing file carries one translation,
// US English in Unicode (language 0x0409, code page 0x04B0), unless a test
// sets others.
#include <vector>

#include "platform/windows_types.h"

DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD* handle) noexcept;
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, void* data) noexcept;
// Knows the value "\VarFileInfo\Translation": an array of {language, code page} words.
BOOL VerQueryValueW(const void* block, LPCWSTR sub_block, void** buffer, UINT* length) noexcept;

namespace platform {

struct VersionTranslation {
    WORD language;
    WORD code_page;
};

// Test controls.
void set_version_translations(std::vector<VersionTranslation> translations);
void set_version_info_missing(bool missing);
void set_version_query_fails(bool fails);
void reset_version_info();

} // namespace platform
