#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Builds media database files byte by byte for tests and sample data. Every
// field left alone stays 0; the defaults make the smallest file that loads.
namespace media_db_builder {

// The print parameters and table entry numbers of one print mode and level.
struct LevelFields {
    // Level parameters (60 bytes).
    std::uint16_t params_value0 = 0;
    std::array<std::uint16_t, 6> print_params{};
    std::uint16_t value20 = 0;
    std::uint16_t value22 = 0;
    std::uint16_t resoparam_entry = 0;
    std::uint16_t ed_entry = 0;
    std::uint16_t table10_entry = 0;
    std::uint32_t preproc_hint = 0;
    std::uint32_t csc1_hint = 0;
    std::array<std::uint32_t, 5> values38_to_54{};
    // Level tables (96 bytes).
    std::uint16_t print_state = 0;
    std::uint16_t tables_value6 = 0;
    std::uint16_t level_list15_entry = 0;
    std::uint16_t level_list16_entry = 0;
    std::uint16_t csc1_entry = 0;
    std::uint16_t csc2_entry = 0;
    std::uint16_t table_param1 = 0;
    std::uint16_t table_param2 = 0;
    std::uint16_t outgamma_entry = 0;
    std::uint16_t index_entry = 0;
    std::uint16_t table12_entry = 0;
};

struct ModeFields {
    std::uint16_t level_mask = 0;
    std::array<LevelFields, 4> levels{}; // quality levels 1, 2, 4, 8

    LevelFields& level(unsigned level);
};

struct PriorityEntry {
    std::uint32_t key = 0;
    std::uint32_t flags = 0;
    std::uint16_t mode_mask = 0;
    std::uint16_t default_mode = 0;
    std::uint16_t default2 = 0;
    std::uint16_t default3 = 0;
    std::uint16_t value16 = 0;
    std::uint16_t value28 = 0;
    std::uint16_t value40 = 0;
    std::array<std::uint16_t, 3> table7_entries{}; // print modes 1, 2, 4
    std::array<ModeFields, 3> modes{};             // print modes 1, 2, 4

    ModeFields& mode(unsigned mode);
};

struct MediaRecord {
    std::uint16_t id = 0;
    std::uint8_t status = 0;
    std::uint8_t code1 = 0;
    std::uint16_t code2 = 0;
    std::uint32_t flags = 0;
    std::uint32_t filter_mask = 0;
    std::uint16_t value14 = 0;
    std::uint16_t source_mask = 0;
    std::uint16_t value18 = 0;
    std::uint16_t value20 = 0;
    std::uint16_t value22 = 0;
    std::uint16_t table11_entry = 0;
    std::uint32_t group = 0;
    std::uint16_t value30 = 0;
    // The stored number of priority entries; by default entries.size().
    std::optional<std::uint16_t> priority_count;
    std::uint32_t priority_mask = 0;
    std::uint32_t second_priority_mask = 0;
    std::uint32_t selected_priority = 0;
    std::array<std::string, 20> names{}; // at most 64 characters each
    std::vector<PriorityEntry> entries;
    // The record size S; by default just large enough for the entries. A
    // smaller size cuts the record, a larger one pads it with zeros.
    std::optional<std::uint32_t> size;
    // When not empty, the record's bytes as they stand (fields ignored).
    std::vector<std::uint8_t> raw;
};

// One entry of a table section: its length word and the bytes after it.
struct TableEntry {
    std::uint32_t length_word = 0;
    std::vector<std::uint8_t> data;

    // A table container stored as it is.
    static TableEntry plain(std::vector<std::uint8_t> container);
    // A container already compressed: unpacked size, a u16 the reader skips,
    // and the code.
    static TableEntry compressed(std::uint32_t unpacked_size, std::vector<std::uint8_t> code,
                                 std::uint16_t skipped = 0);
    // A table container compressed by lz_compress (lz_encoder.h).
    static TableEntry packed(const std::vector<std::uint8_t>& container);
    // Any length word with any bytes, for damaged entries.
    static TableEntry raw(std::uint32_t length_word, std::vector<std::uint8_t> data);
};

struct TableSection {
    std::uint32_t leading = 0;
    std::vector<TableEntry> entries;
};

struct LevelListEntry {
    std::uint32_t value = 0;
    std::uint32_t second = 0;
    std::array<std::uint8_t, 13> bytes{};
};

// A slot's table values written as given instead of those of its section.
struct SlotOverride {
    std::optional<std::int16_t> count;
    std::optional<std::uint32_t> size;
};

// The sections that a database file or an extra block carries.
struct SectionSet {
    std::vector<std::uint8_t> section1 = {0x53, 0x31, 0x00, 0x01};
    std::vector<std::uint8_t> section17 = {0x53, 0x17, 0x00, 0x01};
    std::vector<std::uint8_t> section18 = {0x53, 0x18, 0x00, 0x01};
    std::uint32_t db_value13 = 0;
    std::vector<LevelListEntry> level_list15 = {LevelListEntry{}};
    std::vector<LevelListEntry> level_list16 = {LevelListEntry{}};
    std::array<std::string, 20> languages{}; // two characters each, or empty
    std::map<int, TableSection> tables;      // slots 3 to 12 and 14
    // Bytes that replace a section's whole content, for any slot.
    std::map<int, std::vector<std::uint8_t>> raw_sections;
    std::map<int, SlotOverride> slot_overrides;
};

struct ExtraBlock {
    std::uint16_t media_id = 0;
    SectionSet sections;
    // The block's size field; by default the length of what follows it.
    std::optional<std::uint32_t> size_field;
};

struct Database {
    std::array<std::uint8_t, 5> magic = {'c', 'l', 'i', 'p', 0};
    std::array<std::uint8_t, 4> header_bytes5 = {'T', 'K', '2', '2'};
    std::string format_version = "3.0";
    std::string database_version = "2.1";
    std::string text15 = "20240115";
    std::string text23 = "EU";
    std::string text25 = "R07";
    SectionSet main;
    std::uint32_t records_carried = 0;
    std::vector<MediaRecord> records;
    // The slot-2 entry count; by default the number of records.
    std::optional<std::int16_t> record_count;
    // The extra blocks, written into section 28 in this order.
    std::vector<ExtraBlock> blocks;
};

// A built file and where its parts landed (file offsets).
struct BuiltDatabase {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint64_t, 29> section_offset{}; // by slot, main file
    std::array<std::uint32_t, 29> section_size{};
    std::vector<std::uint64_t> record_offsets; // first byte of each record
    std::vector<std::uint64_t> block_offsets;  // first byte of each block's head

    void patch_u8(std::uint64_t offset, std::uint8_t value);
    void patch_u16(std::uint64_t offset, std::uint16_t value);
    void patch_u32(std::uint64_t offset, std::uint32_t value);
    void truncate(std::uint64_t size);
    // Rewrites a main slot's table values without moving any data.
    void set_slot(int slot, std::int16_t count, std::uint32_t size);
    // Writes the file; false when it cannot be written.
    bool write(const std::string& path) const;
};

BuiltDatabase build_database(const Database& database);

// The bytes of one media record as the builder lays it out.
std::vector<std::uint8_t> record_bytes(const MediaRecord& record);

// The record size that holds the given number of priority entries.
std::uint32_t record_size_for(std::size_t priority_entries);

// File offsets within a record, for tests that patch or check single fields.
std::uint32_t priority_entry_offset(std::size_t entry);
std::uint32_t level_params_offset(std::size_t entry, unsigned mode, unsigned level);
std::uint32_t level_tables_offset(std::size_t entry, unsigned mode, unsigned level);

} // namespace media_db_builder
