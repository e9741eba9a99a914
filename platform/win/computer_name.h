#pragma once

// The NetBIOS name of the local machine, as Windows reports it. Until a test
// sets one, the name is the machine's host name.
#include <optional>
#include <string>

#include "platform/windows_types.h"

// The longest computer name, without its terminator.
inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

// *size holds the buffer's room in characters. On success the name and its
// terminator are copied, *size becomes the name's length and the result is
// TRUE. When the name and its terminator do not fit, nothing is copied,
// *size becomes the room needed (terminator included), the last error is
// ERROR_BUFFER_OVERFLOW and the result FALSE. When memory runs out the result
// is FALSE with the last error ERROR_NOT_ENOUGH_MEMORY.
BOOL GetComputerNameW(LPWSTR buffer, DWORD* size) noexcept;

namespace platform {

// Test control: the name to report, or nullopt for the machine's host name.
void set_computer_name(std::optional<std::u16string> name);

} // namespace platform
