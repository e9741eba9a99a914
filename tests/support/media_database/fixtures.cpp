/*
 * Builds media databases for the tests. minimal_database holds main values and four languages
 * only. typical_database adds five records, and extra_block_database adds extra blocks for two of
 * those records. Field values are derived from seeds, so fields differ between records, entries,
 * modes and levels, and a value read from the wrong place does not match.
 */
#include "tests/support/media_database/fixtures.h"

namespace media_db_fixture {

using namespace media_db_builder;

namespace {

// Each u16 field is (seed & 0xFFF) * 16 plus a field number from 0 to 11, so fields differ in the
// low nibble. For example, distinctive_entry's seed 0x12 with mode 2 and level 4 gives 0x1224,
// masked to 0x224, so value20 = 0x2247.
LevelFields distinctive_level(std::uint32_t seed) {
    LevelFields level;
    const auto u16 = [seed](unsigned field) {
        return static_cast<std::uint16_t>((seed & 0xFFF) * 16 + field);
    };
    level.params_value0 = u16(0);
    for (unsigned i = 0; i < 6; ++i) {
        level.print_params[i] = u16(1 + i);
    }
    level.value20 = u16(7);
    level.value22 = u16(8);
    level.resoparam_entry = 1;
    level.ed_entry = 1;
    level.table10_entry = 1;
    // The hints keep the whole seed in the low bits under a fixed top nibble, and values38_to_54
    // also put i into bits 24-26.
    level.preproc_hint = 0x50000000u | seed;
    level.csc1_hint = 0x60000000u | seed;
    for (unsigned i = 0; i < 5; ++i) {
        level.values38_to_54[i] = 0x70000000u | (i << 24) | seed;
    }
    // The seed's low bits are the level (1, 2, 4 or 8), so level 1 gets 16 and the other levels
    // get 1.
    level.print_state = (seed & 1) != 0 ? 16 : 1;
    level.tables_value6 = u16(9);
    level.level_list15_entry = 1;
    level.level_list16_entry = 1;
    level.csc1_entry = 1;
    level.csc2_entry = 1;
    level.table_param1 = u16(10);
    level.table_param2 = u16(11);
    level.outgamma_entry = 1;
    level.index_entry = 1;
    level.table12_entry = 1;
    return level;
}

// Most fields are a fixed base plus the seed; for example, seed 0x11 gives code2 0x2011 and
// value14 0x1411. code1 keeps only the seed's low byte.
MediaRecord medium(std::uint16_t id, std::uint32_t seed) {
    MediaRecord record;
    record.id = id;
    record.code1 = static_cast<std::uint8_t>(seed);
    record.code2 = static_cast<std::uint16_t>(0x2000 + seed);
    // Distinctive bits away from the extra-block and not-offered flags.
    record.flags = 0x00400100u | (seed << 16);
    record.filter_mask = 0xF0000000u + seed;
    record.value14 = static_cast<std::uint16_t>(0x1400 + seed);
    record.source_mask = static_cast<std::uint16_t>(0x1600 + seed);
    record.value18 = static_cast<std::uint16_t>(0x1800 + seed);
    record.value20 = static_cast<std::uint16_t>(0x2000 + seed);
    record.value22 = static_cast<std::uint16_t>(0x2200 + seed);
    record.table11_entry = 1;
    record.value30 = static_cast<std::uint16_t>(0x3000 + seed);
    record.second_priority_mask = 0x3800 + seed;
    return record;
}

} // namespace

// typical_database fills names[1] with French text, names[2] with the JA name and names[3] with
// Italian, following this order.
Database minimal_database() {
    Database database;
    database.main.db_value13 = 0x13131313;
    database.main.languages = {"EN", "FR", "JA", "IT"};
    return database;
}

// Blocks are filled for modes 1, 2 and 4 and for levels 1, 2, 4 and 8. mode_mask leaves out mode
// 4, mode 4's level_mask is 0, and no level_mask has bit 8. Each level seed packs the entry seed,
// the mode and the level into separate nibbles; for example, entry seed 0x14 with mode 4 and level
// 8 gives 0x1448.
PriorityEntry distinctive_entry(std::uint32_t key, std::uint32_t seed) {
    PriorityEntry entry;
    entry.key = key;
    entry.flags = 0x100 | (seed & 0xFF);
    entry.mode_mask = 1 | 2;
    entry.default_mode = 2;
    entry.default2 = static_cast<std::uint16_t>(0xD200 + seed);
    entry.default3 = static_cast<std::uint16_t>(0xD300 + seed);
    entry.value16 = static_cast<std::uint16_t>(0x1600 + seed);
    entry.value28 = static_cast<std::uint16_t>(0x2800 + seed);
    entry.value40 = static_cast<std::uint16_t>(0x4000 + seed);
    entry.table7_entries = {1, 1, 1};
    for (unsigned mode : {1u, 2u, 4u}) {
        ModeFields& block = entry.mode(mode);
        block.level_mask = mode == 4 ? 0 : 1 | 2 | 4;
        for (unsigned level : {1u, 2u, 4u, 8u}) {
            block.level(level) = distinctive_level((seed << 8) | (mode << 4) | level);
        }
    }
    return entry;
}

std::string long_name() {
    return "Heavyweight Coated Paper for Photographic Quality Large Formats.";
}

// hidden adds flag 16 to the medium's flags. first and second share id 103 but sit in groups 7 and
// 9, and first carries long_name as its first name.
Database typical_database() {
    Database database = minimal_database();

    MediaRecord plain = medium(101, 0x11);
    plain.group = 7;
    plain.priority_mask = 2 | 4;
    plain.selected_priority = 2;
    plain.names[0] = "Plain Paper";
    plain.names[1] = "Papier ordinaire";
    plain.names[3] = "Carta comune";
    plain.entries = {distinctive_entry(2, 0x12), distinctive_entry(4, 0x14)};

    MediaRecord hidden = medium(102, 0x21);
    hidden.flags |= 16;
    hidden.group = 7;
    hidden.priority_mask = 2;
    hidden.names[0] = "Service Medium";
    hidden.entries = {distinctive_entry(2, 0x22)};

    MediaRecord first = medium(103, 0x31);
    first.group = 7;
    first.priority_mask = 2 | 4;
    first.selected_priority = 4;
    first.names[0] = long_name();
    first.names[2] = "Coated JA";
    first.entries = {distinctive_entry(2, 0x32), distinctive_entry(4, 0x34)};

    MediaRecord second = medium(103, 0x41);
    second.group = 9;
    second.priority_mask = 4;
    second.selected_priority = 4;
    second.names[0] = "Coated Paper (second)";
    second.entries = {distinctive_entry(4, 0x44)};

    MediaRecord single = medium(104, 0x51);
    single.group = 9;
    single.priority_mask = 4;
    single.selected_priority = 2;
    single.names[0] = "Film";
    single.names[1] = "Film FR";
    single.entries = {distinctive_entry(4, 0x54)};

    database.records = {plain, hidden, first, second, single};
    database.records_carried = 0xCA771ED0;
    return database;
}

// records[0] and records[4], ids 101 and 104, get flag 8, and a block is made for each of those
// two ids.
Database extra_block_database() {
    Database database = typical_database();
    database.records[0].flags |= 8;
    database.records[4].flags |= 8;
    for (const std::uint16_t id : {std::uint16_t{101}, std::uint16_t{104}}) {
        ExtraBlock block;
        block.media_id = id;
        // For example, id 101 (0x65) gives db_value13 0xB1000065 and section1 B1 65.
        block.sections.db_value13 = 0xB1000000u + id;
        block.sections.languages = {"FR", "EN"};
        block.sections.section1 = {0xB1, static_cast<std::uint8_t>(id)};
        block.sections.level_list15 = {{0xB15, id, {}}, {0xB152, id, {}}};
        database.blocks.push_back(block);
    }
    return database;
}

} // namespace media_db_fixture
