#pragma once

#include "job_output/jxmb_attr_set.h"

#include <cstdint>

struct LanguageTables;

// The settings of a page that its job attributes carry. Option settings are
// row indexes of the option tables.
struct Job_Attribute_Settings {
    std::int32_t device_id;         // printer model, row of ModelTable
    std::int32_t media_source;      // paper source 0..3
    std::uint16_t media_code_1;     // of the medium, from the media database
    std::uint16_t media_code_2;     //
    std::int32_t clip_print_method; // print mode 1, 2 or 4
    std::int32_t option_mode;       // -1 (not sent), 3 or 2
    std::int32_t media_flag;        // non-zero: media settings flag set
    std::int32_t dry_page;          // row of DryPageTable
    std::int32_t dry_scan;          // row of DryScanTable
    std::int32_t safty_lead;        // row of SaftyLeadTable
    std::int32_t cut_speed;         // row of CutSpeedTable
    std::int32_t paper_head_edge;   // row of OnOffTable
};

// The fixed value of item 0x4011 in every job of this driver.
inline constexpr std::uint32_t kJobItem4011 = 0x00000001;

// Writes the machine's computer name (room for 16 characters, as Windows
// gives it) into both name slots of g_identity_block; a name that cannot be
// had leaves both slots zero. Throws std::bad_alloc when memory runs out for
// the name or its conversion.
void write_computer_name_into_identity_block();

// Fills an opened set: the model name as job, owner ("<model> owner") and
// document name in code page 1252, g_identity_block, paper source, media
// codes, print mode (4 sent as 3), option mode, media flag and the codes of
// the option rows (as 16-bit values). A setting outside its table leaves its
// field at the default that opening gave it; a model outside ModelTable
// leaves the three names empty. Throws std::bad_alloc when a name's
// conversion runs out of memory.
void fill_job_attributes(JXMBAttrSet& set, const Job_Attribute_Settings& settings,
                         const LanguageTables& tables);
