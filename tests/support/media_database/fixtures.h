#pragma once

#include "tools/format_writers/media_database/media_db_builder.h"

#include <cstdint>
#include <string>

// Small databases with distinctive values in every field, so that a read
// from the wrong record, entry, mode, level or section shows.
namespace media_db_fixture {

// No media records: just the sections every file must carry.
media_db_builder::Database minimal_database();

// A priority entry with its key, allowing print modes 1 and 2 (not 4); in
// each allowed mode levels 1, 2 and 4 (not 8). Every value derives from seed.
media_db_builder::PriorityEntry distinctive_entry(std::uint32_t key, std::uint32_t seed);

// Media of the typical database, in record order:
//   101  visible, priorities 2 and 4 (two entries), selected 2, group 7
//   102  flags 16 (not offered)
//   103  first record, group 7, a 64-character English name
//   103  second record with the same id, group 9, other codes
//   104  one entry with key 4, selected priority 2, group 9
// Languages: 0 "EN", 1 "FR", 2 "JA", 3 "IT"; 101 has no Japanese name.
media_db_builder::Database typical_database();

// The typical database with extra blocks: 101 and 104 carry flag 8, so
// each has a block of its own with its own language order (0 "FR", 1 "EN").
media_db_builder::Database extra_block_database();

// Text of a 64-character name.
std::string long_name();

} // namespace media_db_fixture
