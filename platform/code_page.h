#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Conversion between UTF-16 and the 8-bit code pages the driver meets, with the
// semantics of the Windows calls of the same names: a count of -1 means a
// NUL-terminated input whose terminator is converted too; a capacity of 0 asks
// for the size needed; a buffer too small gives 0 and writes nothing. A call
// that gives 0 sets the last error: ERROR_INVALID_PARAMETER for bad arguments
// or a code page without a converter, ERROR_INSUFFICIENT_BUFFER,
// ERROR_NO_UNICODE_TRANSLATION for bytes refused with MB_ERR_INVALID_CHARS,
// and ERROR_NOT_ENOUGH_MEMORY when memory runs out (no exception leaves them).
//
// Supported code pages: 1252 (with the five bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D
// passing through as U+0081 ..., as Windows maps them), 932 (Windows Japanese,
// where 0x5C is the backslash), 936 and 949, and CP_ACP for the process's ANSI
// code page. Characters without a mapping become the default character ('?'
// unless one is given); there is no best-fit substitution.

inline constexpr unsigned CP_ACP = 0;
inline constexpr std::uint32_t MB_ERR_INVALID_CHARS = 0x08;

// Wide to 8-bit. Returns the number of bytes written (or needed), 0 on failure.
// *used_default, when given, tells whether any character took the default.
int WideCharToMultiByte(unsigned code_page, std::uint32_t flags, const char16_t* wide,
                        int wide_count, char* bytes, int byte_capacity, const char* default_char,
                        int* used_default) noexcept;

// 8-bit to wide. Returns the number of UTF-16 units written (or needed), 0 on
// failure. Invalid bytes become '?', or fail the call with MB_ERR_INVALID_CHARS.
int MultiByteToWideChar(unsigned code_page, std::uint32_t flags, const char* bytes, int byte_count,
                        char16_t* wide, int wide_capacity) noexcept;

// The process's ANSI code page, which CP_ACP stands for.
unsigned GetACP() noexcept;

namespace platform {

// 8-bit text in the code page as UTF-16 (invalid bytes as '?'); empty when
// the code page is not one of the above. Throws std::bad_alloc when memory
// runs out.
std::u16string widened(unsigned code_page, std::string_view bytes);

// Sets the process's ANSI code page (1252 until set), as the machine's
// regional settings would on Windows.
void set_ansi_code_page(unsigned code_page) noexcept;

} // namespace platform
