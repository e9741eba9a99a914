#pragma once

#include <cstddef>
#include <cstdint>

// Byte layout of a media database file and of its in-memory image. All values
// are little-endian and unaligned; every offset here is counted from the start
// of the structure its group names.
namespace clip3_layout {

// File header.
inline constexpr std::size_t header_size = 32;
inline constexpr std::size_t magic_size = 5;
inline constexpr char magic[magic_size] = {'c', 'l', 'i', 'p', '\0'};
inline constexpr std::size_t format_version_offset = 9;
inline constexpr std::size_t format_version_size = 3;
inline constexpr char format_version[format_version_size] = {'3', '.', '0'};

// Section table: 28 slots of {i16 entry count, u16 unused, u32 byte size}.
inline constexpr int slot_count = 28;
inline constexpr std::size_t slot_size = 8;
inline constexpr std::size_t slot_count_offset = 0;
inline constexpr std::size_t slot_size_offset = 4;
inline constexpr std::size_t section_table_size = slot_count * slot_size;
inline constexpr std::size_t section_table_file_offset = header_size;
inline constexpr std::size_t first_section_file_offset = header_size + section_table_size;

inline constexpr std::size_t slot_offset(int slot) {
    return static_cast<std::size_t>(slot - 1) * slot_size;
}

// Slots with a meaning of their own.
inline constexpr int records_slot = 2;
inline constexpr int db_value_slot = 13;
inline constexpr int ingamma_slot = 14;
inline constexpr int level_list_15_slot = 15;
inline constexpr int level_list_16_slot = 16;
inline constexpr int language_slot = 19;
inline constexpr int first_reserved_slot = 20;
inline constexpr int last_reserved_slot = 27;
inline constexpr int extra_blocks_slot = 28;
// Asking for this slot's image offset gives the end of the language list.
inline constexpr int language_end_slot = 99;

// The sections kept in the image, in image order. An extra block keeps the
// same list without the media records.
inline constexpr int stored_slots[] = {1, 2, 17, 18, 13, 15, 16, 19};
inline constexpr int required_slots[] = {1, 17, 18, 13, 15, 16, 19};

inline constexpr std::size_t db_value_section_size = 12;
inline constexpr std::size_t db_value_offset = 8;

// Language list: 4 unread bytes, then 20 codes of two characters.
inline constexpr std::size_t language_section_size = 44;
inline constexpr std::size_t language_codes_offset = 4;
inline constexpr std::size_t language_code_size = 2;
inline constexpr int name_count = 20;

// Level entry lists (sections 15 and 16): a u32, then 21-byte entries.
inline constexpr std::size_t level_list_entries_offset = 4;
inline constexpr std::size_t level_entry_size = 21;
inline constexpr std::size_t level_entry_value_offset = 0;
inline constexpr std::size_t level_entry_second_offset = 4;
inline constexpr std::size_t level_entry_bytes_offset = 8;
inline constexpr std::size_t level_entry_bytes_size = 13;

// Section 2 in the file: a carried u32, then {u32 size S, S record bytes}.
inline constexpr std::size_t records_carried_size = 4;
inline constexpr std::size_t record_size_field = 4;

// Media record fixed header.
inline constexpr std::size_t record_header_size = 46;
inline constexpr std::size_t field_media_id = 0;
inline constexpr std::size_t field_status = 2;
inline constexpr std::size_t field_media_code1 = 3;
inline constexpr std::size_t field_media_code2 = 4;
inline constexpr std::size_t field_media_flags = 6;
inline constexpr std::size_t field_filter_mask = 10;
inline constexpr std::size_t field_value14 = 14;
inline constexpr std::size_t field_source_mask = 16;
inline constexpr std::size_t field_value18 = 18;
inline constexpr std::size_t field_value20 = 20;
inline constexpr std::size_t field_value22 = 22;
inline constexpr std::size_t field_table11_entry = 24;
inline constexpr std::size_t field_media_group = 26;
inline constexpr std::size_t field_value30 = 30;
inline constexpr std::size_t field_priority_count = 32;
inline constexpr std::size_t field_priority_mask = 34;
inline constexpr std::size_t field_second_priority_mask = 38;
inline constexpr std::size_t field_selected_priority = 42;
// Not a header field: asks the field reader for a localized name.
inline constexpr std::size_t field_name = 46;

inline constexpr std::uint32_t flag_has_extra_block = 8;
inline constexpr std::uint32_t flag_not_offered = 16;

inline constexpr std::uint8_t status_group_filter = 1;
inline constexpr std::uint8_t status_flag_filter = 2;
inline constexpr std::uint8_t status_priority_filter = 4;

// Media record body.
inline constexpr std::size_t name_size = 64;
inline constexpr std::size_t names_offset = record_header_size;
inline constexpr std::size_t priority_entries_offset = 1346;
static_assert(names_offset + name_count * name_size + 20 == priority_entries_offset);

// Priority entry.
inline constexpr std::size_t priority_entry_size = 2138;
inline constexpr std::size_t entry_key = 0;
inline constexpr std::size_t entry_flags = 4;
inline constexpr std::size_t entry_mode_mask = 8;
inline constexpr std::size_t entry_default_mode = 10;
inline constexpr std::size_t entry_default_2 = 12;
inline constexpr std::size_t entry_default_3 = 14;
inline constexpr std::size_t entry_table7_mode1 = 18;
inline constexpr std::size_t entry_table7_mode2 = 30;
inline constexpr std::size_t entry_table7_mode4 = 42;
inline constexpr std::size_t mode_blocks_offset = 68;
inline constexpr std::size_t mode_block_size = 690;
static_assert(mode_blocks_offset + 3 * mode_block_size == priority_entry_size);

// Mode block.
inline constexpr std::size_t mode_level_mask = 0;
inline constexpr std::size_t level_params_offset = 2;
inline constexpr std::size_t level_params_size = 60;
inline constexpr std::size_t level_tables_offset = 302;
inline constexpr std::size_t level_tables_size = 96;
static_assert(level_params_offset + 4 * level_params_size + 60 == level_tables_offset);
static_assert(level_tables_offset + 4 * level_tables_size + 4 == mode_block_size);

// Level parameters: u16 fields at even offsets 0 to 22, u32 fields at 24 to 48.
inline constexpr std::size_t params_print_params = 2;
inline constexpr int print_param_count = 6;
inline constexpr std::size_t params_value20 = 14;
inline constexpr std::size_t params_value22 = 16;
inline constexpr std::size_t params_resoparam_entry = 18;
inline constexpr std::size_t params_ed_entry = 20;
inline constexpr std::size_t params_table10_entry = 22;
inline constexpr std::size_t params_preproc_hint = 24;
inline constexpr std::size_t params_csc1_hint = 28;
inline constexpr std::size_t params_value38 = 32;
inline constexpr std::size_t params_value42 = 36;
inline constexpr std::size_t params_value46 = 40;
inline constexpr std::size_t params_value50 = 44;
inline constexpr std::size_t params_value54 = 48;
inline constexpr std::size_t params_last_u16 = 22;
inline constexpr std::size_t params_last_u32 = 48;

// Level tables: the print state, then u16 entry numbers and values.
inline constexpr std::size_t tables_print_state = 4;
inline constexpr std::size_t tables_first_field = 6;
inline constexpr std::size_t tables_level_list_15_entry = 8;
inline constexpr std::size_t tables_level_list_16_entry = 10;
inline constexpr std::size_t tables_csc1_entry = 12;
inline constexpr std::size_t tables_csc2_entry = 14;
inline constexpr std::size_t tables_value16 = 16;
inline constexpr std::size_t tables_value18 = 18;
inline constexpr std::size_t tables_outgamma_entry = 20;
inline constexpr std::size_t tables_index_entry = 22;
inline constexpr std::size_t tables_table12_entry = 24;
inline constexpr std::size_t tables_last_field = 24;

// Extra block: u16 media id, u32 size B of what follows, then its own
// section table and sections.
inline constexpr std::size_t block_media_id = 0;
inline constexpr std::size_t block_size_field = 2;
inline constexpr std::size_t block_head_size = 6;
inline constexpr std::size_t block_table_offset = block_head_size;
inline constexpr std::size_t block_sections_offset = block_head_size + section_table_size;
// The highest block slot whose size places a section the system reads.
inline constexpr int block_last_placed_slot = language_slot;

// Image.
inline constexpr std::size_t image_section_table_offset = header_size;
inline constexpr std::size_t image_first_section_offset = first_section_file_offset;

// Packed section 2 in the image: {u32 file size, u32 carried}, then records
// of {u32 packed size P, u32 record size S, 46 header bytes, code, zero}.
inline constexpr std::size_t packed_file_size = 0;
inline constexpr std::size_t packed_carried = 4;
inline constexpr std::size_t packed_records_offset = 8;
inline constexpr std::size_t packed_record_size = 0;
inline constexpr std::size_t packed_record_unpacked_size = 4;
inline constexpr std::size_t packed_record_header = 8;
inline constexpr std::size_t packed_record_code = packed_record_header + record_header_size;

// Section-offset modes for the file-offset computation.
inline constexpr int file_offset_from_image = 1;
inline constexpr int file_offset_from_table = 2;

// Print modes and quality levels, with the index of their block.
inline constexpr int mode_index(unsigned mode) {
    return mode == 1 ? 0 : mode == 2 ? 1 : mode == 4 ? 2 : -1;
}
inline constexpr int level_index(unsigned level) {
    return level == 1 ? 0 : level == 2 ? 1 : level == 4 ? 2 : level == 8 ? 3 : -1;
}

} // namespace clip3_layout
