/*
 * One process-wide last error code, set and read with no per-thread copies.
 */
#include "platform/windows_types.h"

namespace {
DWORD last_error = ERROR_SUCCESS;
}

DWORD GetLastError() noexcept {
    return last_error;
}

void SetLastError(DWORD code) noexcept {
    last_error = code;
}
