#pragma once

#include "media_database/clip3_loader.h"
#include "tests/support/media_database/database_file.h"
#include "tools/format_writers/media_database/media_db_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A database image loaded the way every user of the library loads one: size
// query, zero-filled buffer of that size, fill.
struct LoadedImage {
    std::uint32_t queried_size = 0;
    std::uint32_t filled_size = 0;
    Clip3LoadError query_error = Clip3LoadError::none;
    Clip3LoadError fill_error = Clip3LoadError::none;
    std::vector<std::uint8_t> bytes;

    bool ok() const { return queried_size != 0 && filled_size == queried_size; }
    MediaDatabaseImage* image() { return bytes.data(); }
};

inline LoadedImage load_image(const std::string& path) {
    LoadedImage loaded;
    loaded.queried_size = clip3LoadDatabaseEx(path.c_str(), nullptr, 0, &loaded.query_error);
    if (loaded.queried_size == 0) {
        return loaded;
    }
    loaded.bytes.assign(loaded.queried_size, 0);
    loaded.filled_size = clip3LoadDatabaseEx(path.c_str(), loaded.bytes.data(), loaded.bytes.size(),
                                             &loaded.fill_error);
    return loaded;
}

// A test that builds a database, writes it to a file and loads its image.
class MediaDbImageTest : public testing::Test {
  protected:
    void load(const media_db_builder::Database& database) {
        database_ = database;
        built_ = media_db_builder::build_database(database);
        file_ = std::make_unique<media_db_fixture::DatabaseFile>(built_);
        loaded_ = load_image(file_->path());
        ASSERT_TRUE(loaded_.ok()) << clip3LoadErrorName(loaded_.query_error);
    }
    MediaDatabaseImage* image() { return loaded_.image(); }

    media_db_builder::Database database_;
    media_db_builder::BuiltDatabase built_;
    std::unique_ptr<media_db_fixture::DatabaseFile> file_;
    LoadedImage loaded_;
};
