#pragma once

// The colour-table files of a page in the user's temporary folder, by wide
// path from end to end: a container file "<kind>.dat" as the media database
// gives it, and a table file "<kind>.tbl" with the table extracted from it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/colour_table_kind.h"

enum class Colour_Table_File { container, table };

// The file's path in the folder, which ends in its separator as the
// temporary folder is given.
std::u16string colour_table_path(std::u16string_view folder, Colour_Table_Kind kind,
                                 Colour_Table_File file);

// 1 when a file search finds the path (its search is closed again), else 0
// with the search's last error (ERROR_NOT_ENOUGH_MEMORY when it ran out of
// memory).
std::int32_t file_exists(const char16_t* path) noexcept;

// The whole file; none when it cannot be opened or read whole, with errno
// ENOMEM when memory ran out.
std::optional<std::vector<std::uint8_t>> read_whole_file(const char16_t* path) noexcept;

// Replaces the file with the bytes; false when it cannot be opened or the
// bytes are not all written, with errno ENOMEM when memory ran out.
bool write_whole_file(const char16_t* path, std::span<const std::uint8_t> bytes) noexcept;
