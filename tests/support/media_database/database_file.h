#pragma once

#include "tests/support/platform/temp_folder.h"
#include "tools/format_writers/media_database/media_db_builder.h"

#include <string>

namespace media_db_fixture {

// A built database written to a file in a temporary folder of its own,
// removed with the folder when the object goes.
class DatabaseFile {
  public:
    explicit DatabaseFile(const media_db_builder::BuiltDatabase& built);

    const std::string& path() const { return path_; }

  private:
    test_support::TempFolder folder_;
    std::string path_;
};

} // namespace media_db_fixture
