#pragma once

// The user's temporary folder. Windows gives each user a folder of their own;
// here it is a folder private to the user: "rstdv-<user id>" in $TMPDIR (or
// /tmp), made with mode 0700 when it is not there yet. A folder found under
// that name is used only when it is a real folder (not a symbolic link), owned
// by the user and closed to everyone else; otherwise the call fails, so that
// the driver never writes its files where others can reach them.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/windows_types.h"

// Writes the folder, ending in '\', with its terminator into buffer and
// returns its length without the terminator; when buffer_length (in
// characters) is too small, writes nothing and returns the length the
// folder needs with its terminator. 0 when there is no usable folder.
DWORD GetTempPathW(DWORD buffer_length, LPWSTR buffer) noexcept;

namespace platform {

// Test control: the folder to give in place of the user's own, checked and
// made the same way; nullopt gives the user's own again.
void set_temp_folder(std::optional<std::filesystem::path> folder);

// What keeps the folder from being the user's temporary folder, as the end
// of a sentence that names it ("is a symbolic link"), after making it when
// it is not there; nullopt when it can be. GetTempPathW gives a folder only
// when there is nothing.
std::optional<std::string> temp_folder_problem(const std::filesystem::path& folder);

} // namespace platform
