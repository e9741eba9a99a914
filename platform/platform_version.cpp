/*
 * Returns this layer's fixed version text as a static string literal.
 */
#include "platform/platform_version.h"

namespace platform {

const char* stand_in_version() noexcept {
    return "1";
}

} // namespace platform
