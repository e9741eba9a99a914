#pragma once

#include <string>
#include <string_view>

namespace test_support {

// Replaces the file with the bytes; throws when it cannot be written.
void write_file(const std::string& path, std::string_view bytes);
// The whole file; throws when it cannot be read.
std::string read_file(const std::string& path);

} // namespace test_support
