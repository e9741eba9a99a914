#pragma once

// The 8-bit texts of the option tables and the media database as the
// dialogs show them: widened with the code page of the build's tables,
// whatever code page the process runs in.
#include <span>
#include <string>
#include <string_view>

#include "platform/mfc/afx_controls.h"
#include "shared/table_rows.h"

std::u16string build_text(std::string_view bytes);

// Empties the list and adds the labels of the rows in row order, so that a
// list index is a row index.
void fill_option_list(CComboBox& list, std::span<const OptionRow> rows);

// The rows of an option table without its empty end row.
template <std::size_t N>
std::span<const OptionRow> option_rows(const std::array<OptionRow, N>& table) noexcept {
    return std::span<const OptionRow>(table).first(N - 1);
}
