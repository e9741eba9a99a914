#pragma once

// The seven colour-table kinds that page start fetches from the media
// database, in its order, with the fetcher of each: for tests that compare
// what page start or the sample databases hold with what the database gives.
// Header only, so that the support library keeps clear of the code under
// test; its users link the media database themselves.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "media_database/clip3_table_fetchers.h"

namespace media_db_fixture {

using PageTableFetch = std::uint32_t (*)(const MediaDatabaseImage*, std::uint16_t,
                                         const MediaModeKey*, std::uint8_t*, std::uint32_t);

struct PageTableKind {
    const char* name;
    PageTableFetch fetch;
};

inline const std::array<PageTableKind, 7> page_table_kinds = {{
    {"csc1", clip3GetCsc1Table},
    {"ingamma",
     [](const MediaDatabaseImage* image, std::uint16_t, const MediaModeKey*, std::uint8_t* out,
        std::uint32_t capacity) { return clip3GetInGammaTable(image, out, capacity); }},
    {"csc2", clip3GetCsc2Table},
    {"outgamma", clip3GetOutGammaTable},
    {"ed", clip3GetEdTable},
    {"resoparam", clip3GetResoParamTable},
    {"index", clip3GetIndexTable},
}};

// The kind's container for the medium and print mode by the two calls;
// empty when the database has none.
inline std::vector<std::uint8_t> fetch_page_table(const PageTableKind& kind,
                                                  const MediaDatabaseImage* image,
                                                  std::uint16_t media_id, const MediaModeKey& key) {
    const std::uint32_t size = kind.fetch(image, media_id, &key, nullptr, 0);
    std::vector<std::uint8_t> container(size, 0);
    if (size != 0) {
        EXPECT_EQ(kind.fetch(image, media_id, &key, container.data(), size), size) << kind.name;
    }
    return container;
}

} // namespace media_db_fixture
