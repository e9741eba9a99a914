#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

// Replaces the file with the bytes; throws when it cannot be written.
void write_file(const std::string& path, std::string_view bytes);
// The whole file; throws when it cannot be read.
std::string read_file(const std::string& path);
// Writes the first size bytes of the file from (all of it when it is
// shorter) as the file to: a copy cut short, such as a module whose copy
// ended early. Throws when either cannot be read or written.
void write_cut_copy(const std::string& from, const std::string& to, std::size_t size);

} // namespace test_support
