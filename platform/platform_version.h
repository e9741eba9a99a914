#pragma once

namespace platform {

// Version of the stand-in layer, so tools can report what they run on.
const char* stand_in_version() noexcept;

} // namespace platform
