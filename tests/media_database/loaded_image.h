#pragma once

#include "media_database/clip3_loader.h"

#include <cstdint>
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
