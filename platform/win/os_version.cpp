/*
 * Stands in for GetVersionExW with a version kept in one static record, which the test controls
 * change.
 */
#include "platform/win/os_version.h"

namespace {

struct ConfiguredVersion {
    DWORD platform_id = VER_PLATFORM_WIN32_NT;
    DWORD major = 6;
    DWORD minor = 1;
    bool fails = false;
};

ConfiguredVersion& configured() {
    static ConfiguredVersion version;
    return version;
}

} // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info) noexcept {
    // A null record, a size field other than this record's, or a configured failure fails with
    // ERROR_INVALID_PARAMETER; otherwise the build is always 7601 and szCSDVersion is zeroed.
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) ||
        configured().fails) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *info = OSVERSIONINFOW{sizeof(OSVERSIONINFOW),   configured().major,
                           configured().minor,       7601,
                           configured().platform_id, {}};
    return TRUE;
}

namespace platform {

void set_os_version(DWORD platform_id, DWORD major, DWORD minor) {
    configured().platform_id = platform_id;
    configured().major = major;
    configured().minor = minor;
}

void set_os_version_fails(bool fails) {
    configured().fails = fails;
}

} // namespace platform
