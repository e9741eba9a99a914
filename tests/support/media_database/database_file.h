#pragma once

#include "tests/support/media_database/media_db_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media_db_fixture {

// A built database written to a file of its own in the test temporary
// folder, removed again when the object goes.
class DatabaseFile {
  public:
    explicit DatabaseFile(const BuiltDatabase& built);
    explicit DatabaseFile(const std::vector<std::uint8_t>& bytes);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A unique path in the temporary folder, for files a test makes itself.
std::string unique_temp_path(const std::string& stem);

} // namespace media_db_fixture
