/*
 * Writes a built database to MEDIADB.CIP in its own temporary folder, and throws when the write
 * fails. folder_ is declared before path_, so the folder exists before path_ is formed.
 */
#include "tests/support/media_database/database_file.h"

#include <stdexcept>

namespace media_db_fixture {

DatabaseFile::DatabaseFile(const media_db_builder::BuiltDatabase& built)
    : path_(folder_.file("MEDIADB.CIP")) {
    if (!built.write(path_)) {
        throw std::runtime_error("cannot write " + path_);
    }
}

} // namespace media_db_fixture
