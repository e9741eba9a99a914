#pragma once

// The operating-system version as Windows reports it. By default Windows 7
// on the NT platform: (2, 6, 1).
#include "platform/windows_types.h"

inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

// The caller sets dwOSVersionInfoSize to the size of the record first.
BOOL GetVersionExW(OSVERSIONINFOW* info) noexcept;

namespace platform {

// Test controls.
void set_os_version(DWORD platform_id, DWORD major, DWORD minor);
void set_os_version_fails(bool fails);

} // namespace platform
