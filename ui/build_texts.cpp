/*
 * Widens 8-bit texts with the code page of the build's language tables, and fills combo boxes with
 * option-row labels through that widening.
 */
#include "ui/build_texts.h"

#include "platform/code_page.h"
#include "resources/builds/language_build.h"
#include "shared/language_tables.h"

std::u16string build_text(std::string_view bytes) {
    return platform::widened(language_build().tables->code_page, bytes);
}

void fill_option_list(CComboBox& list, std::span<const OptionRow> rows) {
    list.ResetContent();
    for (const OptionRow& row : rows) {
        list.AddString(build_text(field_text(row.label)).c_str());
    }
}
