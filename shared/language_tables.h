#pragma once

#include "shared/table_rows.h"

// Everything a language build translates: the labels of the option, quality
// and list tables in the build's code page, the names of the known media, the
// paper-size rows (whose prefixes follow the build's media size names) and the
// wide texts the driver shows. Row counts, row order (but for the paper
// sizes), codes and media ids are the same in every build.
//
// The tables of each build are generated from the build's sources under
// resources/ into namespace lang_<letter>; a plug-in module uses the one
// instance of its own build.

// The labels of the print-priority and colour-mode lists.
struct ListLabels {
    char image[64];
    char line_drawing_text[64];
    char color[64];
    char color_cad[64];
    char monochrome[64];
    char monochrome_bk_ink[64];
};

// The build's wide texts, NUL-terminated. The not-installed and driver error
// messages take the model name for their one "%s".
struct SharedTexts {
    const char16_t* not_installed;
    const char16_t* driver_error;
    const char16_t* media_not_specified;
    const char16_t* quality_not_printable;
    const char16_t* caption_printing_failed;
    const char16_t* caption_illegal_setting;
    const char16_t* status_title;
    const char16_t* status_image_processing;
    const char16_t* status_print_pages;
    const char16_t* status_current_page;
    const char16_t* help_file;
};

struct LanguageTables {
    char letter;
    // The code page of every 8-bit text below.
    unsigned code_page;
    // Starting values of the two quality tables; each user rebuilds a copy of
    // its own (see quality_tables.h).
    QualityRows QualityTableHigh;
    QualityRows QualityTableHighest;
    ListLabels list_labels;
    OptionTable<4> ColorMatchTable;
    OptionTable<5> BrightnessTable;
    OptionTable<9> DryPageTable;
    OptionTable<7> DryScanTable;
    OptionTable<3> SaftyLeadTable;
    OptionTable<6> HeadHeightTable;
    OptionTable<5> VacumePrintTable;
    OptionTable<4> CutSpeedTable;
    OptionTable<2> OnOffTable;
    OptionTable<2> OnOffFlagTable;
    MediaNameRows MediaNameTable;
    PaperSizeRows PaperSizeTable;
    SharedTexts texts;
};

namespace lang_f {
extern const LanguageTables language_tables;
} // namespace lang_f
namespace lang_s {
extern const LanguageTables language_tables;
} // namespace lang_s
namespace lang_i {
extern const LanguageTables language_tables;
} // namespace lang_i
namespace lang_e {
extern const LanguageTables language_tables;
} // namespace lang_e
namespace lang_c {
extern const LanguageTables language_tables;
} // namespace lang_c
namespace lang_k {
extern const LanguageTables language_tables;
} // namespace lang_k
namespace lang_j {
extern const LanguageTables language_tables;
} // namespace lang_j
