#pragma once

#include <cstdint>
#include <vector>

// The colour tables of the sample media databases: for every table section a
// table container holding each named table that page start may extract from
// it, in the formats the colour library reads.
namespace sample_data {

enum class SampleTables {
    // Conversion tables that make plausible printed colour and grey, device
    // tables of four inks, level tables and curves.
    plausible,
    // As plausible, except that every conversion table passes colours
    // through unchanged ("csc1" "thrh"), for exact end-to-end checks.
    pass_through,
};

// Entries per table section: csc1 and csc2 one for plain media (entry 1) and
// one for photo media (entry 2); outgamma and ed one per quality level 1, 2,
// 4, 8; resoparam one per resolution code; section 11 one per medium; the
// others one.
int sample_table_entry_count(int slot, int media);

// The container of entry `entry` (from 1) of table section `slot`, in the
// main file (owner 0) or in the extra block of medium owner; every container
// differs from every other. Section 14 holds the ingamma table.
std::vector<std::uint8_t> sample_table_container(int model, int slot, int entry, int owner,
                                                 SampleTables tables);

} // namespace sample_data
