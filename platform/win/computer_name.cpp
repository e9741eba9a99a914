/*
 * Reports a name set by a test, or else the host name from gethostname decoded from UTF-8. It
 * follows the Windows two-call convention for sizing the buffer.
 */
#include "platform/win/computer_name.h"

#include <algorithm>
#include <unistd.h>

#include "platform/text/utf.h"

namespace {

std::optional<std::u16string>& configured_name() {
    static std::optional<std::u16string> name;
    return name;
}

std::u16string host_name() {
    char name[256] = {};
    // Passing one less than the zeroed buffer keeps a terminator even if the name is cut; a
    // failure gives an empty name.
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return platform::from_utf8(name);
}

} // namespace

BOOL GetComputerNameW(LPWSTR buffer, DWORD* size) noexcept {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    try {
        const std::u16string name = configured_name() ? *configured_name() : host_name();
        const auto needed = static_cast<DWORD>(name.size() + 1);
        // A null buffer acts as a size query: *size receives the length plus one.
        if (buffer == nullptr || *size < needed) {
            *size = needed;
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return FALSE;
        }
        std::copy(name.begin(), name.end(), buffer);
        buffer[name.size()] = u'\0';
        *size = needed - 1;
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

namespace platform {

void set_computer_name(std::optional<std::u16string> name) {
    configured_name() = std::move(name);
}

} // namespace platform
