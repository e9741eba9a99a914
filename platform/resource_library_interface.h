#pragma once

// What a resource library exports so that LoadStringW can read its texts:
// a C function under this name with LoadString semantics (copies the text
// with the id, cut to capacity - 1 characters and terminated, and returns
// its length; 0 when the library has no such text).
namespace platform {

inline constexpr const char* resource_string_symbol = "rstdv_resource_string";
using ResourceStringFunction = int (*)(unsigned id, char16_t* buffer, int capacity);

} // namespace platform
