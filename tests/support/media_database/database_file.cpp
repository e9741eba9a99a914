#include "tests/support/media_database/database_file.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace media_db_fixture {

namespace {

std::string temp_root() {
    const char* folder = std::getenv("TEST_TMPDIR");
    if (folder == nullptr || *folder == '\0') {
        folder = std::getenv("TMPDIR");
    }
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

} // namespace

std::string unique_temp_path(const std::string& stem) {
    static std::atomic<unsigned> counter{0};
    return temp_root() + "/" + stem + "_" + std::to_string(::getpid()) + "_" +
           std::to_string(counter++);
}

DatabaseFile::DatabaseFile(const BuiltDatabase& built) : DatabaseFile(built.bytes) {}

DatabaseFile::DatabaseFile(const std::vector<std::uint8_t>& bytes)
    : path_(unique_temp_path("mediadb") + ".CIP") {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path_);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        throw std::runtime_error("cannot write " + path_);
    }
}

DatabaseFile::~DatabaseFile() {
    std::remove(path_.c_str());
}

} // namespace media_db_fixture
