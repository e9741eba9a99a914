/*
 * Whole-file binary reads and writes that throw on failure, plus a shortened copy built from the
 * two.
 */
#include "tests/support/platform/file_contents.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a file that could not be opened and a write that failed both
    // throw.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void write_cut_copy(const std::string& from, const std::string& to, std::size_t size) {
    const std::string bytes = read_file(from);
    // substr clamps size to the length read, so a size beyond the file copies all of it.
    write_file(to, std::string_view(bytes).substr(0, size));
}

} // namespace test_support
