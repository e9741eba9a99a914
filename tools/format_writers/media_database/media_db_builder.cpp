/*
 * Assembles a little-endian media database image from a Database description. It writes a 32-byte
 * header, then a 224-byte table of 28 slots (a 16-bit count and a 32-bit size in 8 bytes each),
 * followed by the slots' sections in slot order. Slot 2 carries the length-prefixed media records,
 * each with a fixed header, 20 names and 2138-byte priority entries. Slot 28 carries extra blocks,
 * each nesting its own section table. build_database returns the bytes with the offsets of slots,
 * records and blocks, which the patch methods and set_slot use to forge single fields afterwards.
 */
#include "tools/format_writers/media_database/media_db_builder.h"

#include "tools/format_writers/media_database/lz_encoder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace media_db_builder {

namespace {

// Layout figures of the file, kept here on their own so that the tests
// compare the reader against an independent reading of the format.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kTableSize = 224;
// A record has a 46-byte header and 20 names of 64 bytes ending at 1326. Bytes 1326 to 1345 stay
// zero, and priority entries start at 1346.
constexpr std::size_t kRecordHeader = 46;
constexpr std::size_t kFirstEntry = 1346;
constexpr std::size_t kEntrySize = 2138;
// Mode blocks start at 68 within an entry, and 68 + 3 * 690 = 2138, the entry size.
constexpr std::size_t kModeBlocks = 68;
constexpr std::size_t kModeBlockSize = 690;
// Within a mode block, the level mask sits at 0, four 60-byte parameter blocks start at 2, and
// four 96-byte table blocks start at 302 and end at 686.
constexpr std::size_t kParams = 2;
constexpr std::size_t kParamsSize = 60;
constexpr std::size_t kTables = 302;
constexpr std::size_t kTablesSize = 96;

// Maps the mode values 1, 2 and 4 to array indices; any other value throws std::invalid_argument.
std::size_t mode_slot(unsigned mode) {
    switch (mode) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    }
    throw std::invalid_argument("print mode must be 1, 2 or 4");
}

std::size_t level_slot(unsigned level) {
    switch (level) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    }
    throw std::invalid_argument("quality level must be 1, 2, 4 or 8");
}

// Little-endian and unchecked, unlike the colour tables' big-endian helpers, so callers size the
// buffer first.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void require_inside(const std::vector<std::uint8_t>& bytes, std::uint64_t offset,
                    std::uint64_t count) {
    // Written as a subtraction after offset has been checked, so a huge count cannot wrap the sum.
    if (offset > bytes.size() || count > bytes.size() - offset) {
        throw std::out_of_range("patch beyond the end of the file");
    }
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.resize(out.size() + 4);
    put32(out, out.size() - 4, v);
}

void put_text(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text,
              std::size_t width) {
    std::copy_n(text.begin(), std::min(text.size(), width), out.begin() + at);
}

void put_level(std::vector<std::uint8_t>& out, std::size_t block, std::size_t q,
               const LevelFields& level) {
    // Level q's parameters start at 2 + 60 q within the block and its tables at 302 + 96 q, so for
    // q 1 they start at 62 and 398. The first four bytes of each tables block stay zero.
    const std::size_t p = block + kParams + kParamsSize * q;
    put16(out, p + 0, level.params_value0);
    for (std::size_t i = 0; i < 6; ++i) {
        put16(out, p + 2 + 2 * i, level.print_params[i]);
    }
    put16(out, p + 14, level.value20);
    put16(out, p + 16, level.value22);
    put16(out, p + 18, level.resoparam_entry);
    put16(out, p + 20, level.ed_entry);
    put16(out, p + 22, level.table10_entry);
    put32(out, p + 24, level.preproc_hint);
    put32(out, p + 28, level.csc1_hint);
    for (std::size_t i = 0; i < 5; ++i) {
        put32(out, p + 32 + 4 * i, level.values38_to_54[i]);
    }
    const std::size_t t = block + kTables + kTablesSize * q;
    put16(out, t + 4, level.print_state);
    put16(out, t + 6, level.tables_value6);
    put16(out, t + 8, level.level_list15_entry);
    put16(out, t + 10, level.level_list16_entry);
    put16(out, t + 12, level.csc1_entry);
    put16(out, t + 14, level.csc2_entry);
    put16(out, t + 16, level.table_param1);
    put16(out, t + 18, level.table_param2);
    put16(out, t + 20, level.outgamma_entry);
    put16(out, t + 22, level.index_entry);
    put16(out, t + 24, level.table12_entry);
}

void put_entry(std::vector<std::uint8_t>& out, std::size_t at, const PriorityEntry& entry) {
    put32(out, at + 0, entry.key);
    put32(out, at + 4, entry.flags);
    put16(out, at + 8, entry.mode_mask);
    put16(out, at + 10, entry.default_mode);
    put16(out, at + 12, entry.default2);
    put16(out, at + 14, entry.default3);
    put16(out, at + 16, entry.value16);
    // Each of the three table7 entries follows a value word, giving pairs at 16, 28 and 40; the
    // bytes between them stay zero.
    put16(out, at + 18, entry.table7_entries[0]);
    put16(out, at + 28, entry.value28);
    put16(out, at + 30, entry.table7_entries[1]);
    put16(out, at + 40, entry.value40);
    put16(out, at + 42, entry.table7_entries[2]);
    for (std::size_t m = 0; m < 3; ++m) {
        const std::size_t block = at + kModeBlocks + kModeBlockSize * m;
        put16(out, block, entry.modes[m].level_mask);
        for (std::size_t q = 0; q < 4; ++q) {
            put_level(out, block, q, entry.modes[m].levels[q]);
        }
    }
}

std::vector<std::uint8_t> table_section_bytes(const TableSection& section) {
    std::vector<std::uint8_t> out;
    append32(out, section.leading);
    for (const TableEntry& entry : section.entries) {
        // The length word is written as given rather than derived from the data, so raw entries
        // can disagree with their payload.
        append32(out, entry.length_word);
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

std::vector<std::uint8_t> level_list_bytes(const std::vector<LevelListEntry>& entries) {
    // A zero 4-byte lead, then 21 bytes per entry: value, second, and the entry's bytes from
    // offset 8.
    std::vector<std::uint8_t> out(4 + 21 * entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::size_t at = 4 + 21 * e;
        put32(out, at, entries[e].value);
        put32(out, at + 4, entries[e].second);
        std::copy(entries[e].bytes.begin(), entries[e].bytes.end(), out.begin() + at + 8);
    }
    return out;
}

std::vector<std::uint8_t> language_bytes(const std::array<std::string, 20>& languages) {
    // A zero 4-byte lead, then 20 two-character codes, each cut or zero-padded to 2 bytes.
    std::vector<std::uint8_t> out(44);
    for (std::size_t i = 0; i < 20; ++i) {
        put_text(out, 4 + 2 * i, languages[i], 2);
    }
    return out;
}

std::vector<std::uint8_t> records_bytes(const Database& database) {
    std::vector<std::uint8_t> out;
    // The leading word is records_carried, which need not match the number of records that follow.
    append32(out, database.records_carried);
    for (const MediaRecord& record : database.records) {
        const std::vector<std::uint8_t> bytes = record_bytes(record);
        append32(out, static_cast<std::uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

struct Slot {
    std::int16_t count = 0;
    std::vector<std::uint8_t> bytes;
};

// The 28 sections of a set, by slot (index 0 unused).
std::array<Slot, 29> lay_out(const SectionSet& set) {
    // Slots not set below keep count 0 and no bytes. Table sections overwrite the fixed ones. Raw
    // sections are applied last and replace only the bytes, keeping the count.
    std::array<Slot, 29> slots{};
    slots[1] = {1, set.section1};
    slots[17] = {1, set.section17};
    slots[18] = {1, set.section18};
    std::vector<std::uint8_t> section13(12);
    // Section 13 is 12 bytes, of which only db_value13 at 8 is set.
    put32(section13, 8, set.db_value13);
    slots[13] = {1, section13};
    slots[15] = {static_cast<std::int16_t>(set.level_list15.size()),
                 level_list_bytes(set.level_list15)};
    slots[16] = {static_cast<std::int16_t>(set.level_list16.size()),
                 level_list_bytes(set.level_list16)};
    slots[19] = {20, language_bytes(set.languages)};
    for (const auto& [slot, section] : set.tables) {
        slots[slot] = {static_cast<std::int16_t>(section.entries.size()),
                       table_section_bytes(section)};
    }
    for (const auto& [slot, bytes] : set.raw_sections) {
        slots[slot].bytes = bytes;
    }
    return slots;
}

// Writes a section table and the sections after it; returns each slot's
// offset in out.
std::array<std::uint64_t, 29> append_sections(std::vector<std::uint8_t>& out,
                                              const std::array<Slot, 29>& slots,
                                              const std::map<int, SlotOverride>& overrides,
                                              std::array<std::uint32_t, 29>* sizes = nullptr) {
    const std::size_t table = out.size();
    // The table is reserved before the sections, so each slot's data offset is known as the slot
    // is appended.
    out.resize(out.size() + kTableSize);
    std::array<std::uint64_t, 29> offsets{};
    for (int slot = 1; slot <= 28; ++slot) {
        std::int16_t count = slots[slot].count;
        auto size = static_cast<std::uint32_t>(slots[slot].bytes.size());
        // Overrides change only the count and size written in the table; the section bytes are
        // appended unchanged.
        if (const auto found = overrides.find(slot); found != overrides.end()) {
            count = found->second.count.value_or(count);
            size = found->second.size.value_or(size);
        }
        put16(out, table + 8 * (slot - 1), static_cast<std::uint16_t>(count));
        put32(out, table + 8 * (slot - 1) + 4, size);
        // Offsets are absolute positions in out, and an empty slot shares its offset with the next
        // slot.
        offsets[slot] = out.size();
        out.insert(out.end(), slots[slot].bytes.begin(), slots[slot].bytes.end());
        if (sizes != nullptr) {
            (*sizes)[slot] = size;
        }
    }
    return offsets;
}

std::vector<std::uint8_t> block_bytes(const ExtraBlock& block) {
    // A 6-byte head (media id, then the size) precedes the block's own section table at 6. The
    // offsets returned by append_sections are discarded.
    std::vector<std::uint8_t> out(6);
    put16(out, 0, block.media_id);
    std::array<Slot, 29> slots = lay_out(block.sections);
    append_sections(out, slots, block.sections.slot_overrides);
    // The size field counts the bytes after the head unless it is forged.
    put32(out, 2, block.size_field.value_or(static_cast<std::uint32_t>(out.size() - 6)));
    return out;
}

} // namespace

LevelFields& ModeFields::level(unsigned level) {
    // Levels other than 1, 2, 4 and 8 throw std::invalid_argument.
    return levels[level_slot(level)];
}

ModeFields& PriorityEntry::mode(unsigned mode) {
    return modes[mode_slot(mode)];
}

TableEntry TableEntry::plain(std::vector<std::uint8_t> container) {
    const auto length = static_cast<std::uint32_t>(container.size());
    return {length, std::move(container)};
}

TableEntry TableEntry::compressed(std::uint32_t unpacked_size, std::vector<std::uint8_t> code,
                                  std::uint16_t skipped) {
    // Compressed data holds the unpacked size, the skipped word and then the code, and the top bit
    // of the length word marks it. A 100-byte code gives 106 data bytes and the length word
    // 0x8000006A.
    std::vector<std::uint8_t> data(6);
    put32(data, 0, unpacked_size);
    put16(data, 4, skipped);
    data.insert(data.end(), code.begin(), code.end());
    const auto length = static_cast<std::uint32_t>(data.size()) | 0x80000000u;
    return {length, std::move(data)};
}

TableEntry TableEntry::packed(const std::vector<std::uint8_t>& container) {
    return compressed(static_cast<std::uint32_t>(container.size()), lz_compress(container));
}

TableEntry TableEntry::raw(std::uint32_t length_word, std::vector<std::uint8_t> data) {
    return {length_word, std::move(data)};
}

// For two entries: 1346 + 2 * 2138 = 5622 bytes.
std::uint32_t record_size_for(std::size_t priority_entries) {
    return static_cast<std::uint32_t>(kFirstEntry + kEntrySize * priority_entries);
}

std::uint32_t priority_entry_offset(std::size_t entry) {
    return static_cast<std::uint32_t>(kFirstEntry + kEntrySize * entry);
}

// Offsets are within a record. For entry 0, mode 2, level 4: 1346 + 68 + 690 + 2 + 120 = 2226.
std::uint32_t level_params_offset(std::size_t entry, unsigned mode, unsigned level) {
    return static_cast<std::uint32_t>(priority_entry_offset(entry) + kModeBlocks +
                                      kModeBlockSize * mode_slot(mode) + kParams +
                                      kParamsSize * level_slot(level));
}

std::uint32_t level_tables_offset(std::size_t entry, unsigned mode, unsigned level) {
    return static_cast<std::uint32_t>(priority_entry_offset(entry) + kModeBlocks +
                                      kModeBlockSize * mode_slot(mode) + kTables +
                                      kTablesSize * level_slot(level));
}

std::vector<std::uint8_t> record_bytes(const MediaRecord& record) {
    // Raw bytes bypass every field below.
    if (!record.raw.empty()) {
        return record.raw;
    }
    const std::size_t full = record_size_for(record.entries.size());
    // The buffer is at least the full size, so all entries fit even when size forges a shorter
    // record. The resize at the end then cuts or zero-pads to that size.
    std::vector<std::uint8_t> out(std::max<std::size_t>(full, record.size.value_or(0)));
    put16(out, 0, record.id);
    out[2] = record.status;
    out[3] = record.code1;
    put16(out, 4, record.code2);
    put32(out, 6, record.flags);
    put32(out, 10, record.filter_mask);
    put16(out, 14, record.value14);
    put16(out, 16, record.source_mask);
    put16(out, 18, record.value18);
    put16(out, 20, record.value20);
    put16(out, 22, record.value22);
    put16(out, 24, record.table11_entry);
    put32(out, 26, record.group);
    put16(out, 30, record.value30);
    // The priority count defaults to the number of entries but can be forged.
    put16(out, 32,
          record.priority_count.value_or(static_cast<std::uint16_t>(record.entries.size())));
    put32(out, 34, record.priority_mask);
    put32(out, 38, record.second_priority_mask);
    put32(out, 42, record.selected_priority);
    for (std::size_t i = 0; i < 20; ++i) {
        put_text(out, kRecordHeader + 64 * i, record.names[i], 64);
    }
    for (std::size_t k = 0; k < record.entries.size(); ++k) {
        put_entry(out, priority_entry_offset(k), record.entries[k]);
    }
    out.resize(record.size.value_or(full));
    return out;
}

BuiltDatabase build_database(const Database& database) {
    BuiltDatabase built;
    std::vector<std::uint8_t>& out = built.bytes;
    // Header layout: magic from 0, header_bytes5 from 5, then text fields cut to widths 3, 3, 8, 2
    // and 3 starting at 9; bytes 28 to 31 stay zero.
    out.resize(kHeaderSize);
    std::copy(database.magic.begin(), database.magic.end(), out.begin());
    std::copy(database.header_bytes5.begin(), database.header_bytes5.end(), out.begin() + 5);
    put_text(out, 9, database.format_version, 3);
    put_text(out, 12, database.database_version, 3);
    put_text(out, 15, database.text15, 8);
    put_text(out, 23, database.text23, 2);
    put_text(out, 25, database.text25, 3);

    std::array<Slot, 29> slots = lay_out(database.main);
    // Records replace slot 2 only when no raw section 2 is given and there are records or a record
    // count; the count is set either way.
    if (database.main.raw_sections.count(2) == 0 &&
        (!database.records.empty() || database.record_count.has_value())) {
        slots[2].bytes = records_bytes(database);
    }
    slots[2].count =
        database.record_count.value_or(static_cast<std::int16_t>(database.records.size()));
    std::vector<std::uint8_t> blocks;
    for (const ExtraBlock& block : database.blocks) {
        // Block offsets are relative to the start of slot 28 until they are shifted below.
        built.block_offsets.push_back(blocks.size());
        const std::vector<std::uint8_t> bytes = block_bytes(block);
        blocks.insert(blocks.end(), bytes.begin(), bytes.end());
    }
    // A raw section 28 keeps its bytes; otherwise the blocks replace any table section placed
    // there.
    if (database.main.raw_sections.count(28) == 0) {
        slots[28].bytes = blocks;
    }
    built.section_offset =
        append_sections(out, slots, database.main.slot_overrides, &built.section_size);
    // Shifting by slot 28's position makes the block offsets absolute in the file.
    for (std::uint64_t& offset : built.block_offsets) {
        offset += built.section_offset[28];
    }
    // Skips records_carried, then each record's 4-byte length prefix, so a record's first byte
    // lies 4 bytes past its prefix.
    std::uint64_t position = built.section_offset[2] + 4;
    for (const MediaRecord& record : database.records) {
        built.record_offsets.push_back(position + 4);
        position += 4 + record_bytes(record).size();
    }
    return built;
}

void BuiltDatabase::patch_u8(std::uint64_t offset, std::uint8_t value) {
    // at() throws std::out_of_range past the end.
    bytes.at(offset) = value;
}

void BuiltDatabase::patch_u16(std::uint64_t offset, std::uint16_t value) {
    require_inside(bytes, offset, 2);
    put16(bytes, offset, value);
}

void BuiltDatabase::patch_u32(std::uint64_t offset, std::uint32_t value) {
    require_inside(bytes, offset, 4);
    put32(bytes, offset, value);
}

void BuiltDatabase::truncate(std::uint64_t size) {
    // Only shrinks; a larger size leaves the bytes unchanged.
    bytes.resize(std::min<std::uint64_t>(size, bytes.size()));
}

void BuiltDatabase::set_slot(int slot, std::int16_t count, std::uint32_t size) {
    // The main section table starts right after the 32-byte header, so slot s sits at 32 + 8 (s -
    // 1). section_size is kept in step with the table.
    put16(bytes, 32 + 8 * (slot - 1), static_cast<std::uint16_t>(count));
    put32(bytes, 32 + 8 * (slot - 1) + 4, size);
    section_size[slot] = size;
}

bool BuiltDatabase::write(const std::string& path) const {
    // A stream that failed to open ignores the write and stays failed, and close sets failbit if
    // flushing fails, so the result reports open, write and close failures.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

} // namespace media_db_builder
