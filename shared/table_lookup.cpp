/*
 * Gives bounds-checked row lookups: every index goes through checked_row, which returns null for a
 * negative index or one at or past the span's end. Option tables are cut before their end row
 * first. Media names and paper sizes are found by linear scans, and the paper scan falls back to
 * the table's last row.
 */
#include "shared/table_lookup.h"

namespace {

template <class Row> const Row* checked_row(std::span<const Row> rows, std::int64_t row) {
    // The sign test runs first, so the cast to unsigned only ever sees values of zero or more.
    if (row < 0 || static_cast<std::uint64_t>(row) >= rows.size()) {
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(row)];
}

} // namespace

const OptionRow* option_row(std::span<const OptionRow> table, std::int64_t row) noexcept {
    if (table.empty()) {
        return nullptr;
    }
    // An empty table returns early because size() - 1 would wrap; for three rows plus the end row,
    // index 3 gives null.
    return checked_row(table.first(table.size() - 1), row);
}

std::optional<std::int32_t> option_code(std::span<const OptionRow> table,
                                        std::int64_t row) noexcept {
    if (const OptionRow* found = option_row(table, row)) {
        return found->code;
    }
    return std::nullopt;
}

const QualityRow* quality_row(std::span<const QualityRow> rows, std::int64_t row) noexcept {
    return checked_row(rows, row);
}

const QualitySelection* quality_selection(std::span<const QualitySelection> entries,
                                          std::int64_t row) noexcept {
    return checked_row(entries, row);
}

const MediaNameRow* find_media_name(const MediaNameRows& table, std::uint32_t media_id) noexcept {
    for (std::size_t row = 0; row < kMediaNameRowCount; ++row) {
        if (table[row].media_id == media_id) {
            return &table[row];
        }
    }
    return nullptr;
}

const PaperSizeRow& paper_size_row(const PaperSizeRows& table,
                                   std::u16string_view media_size_name) noexcept {
    for (const PaperSizeRow& row : table) {
        if (media_size_name.starts_with(field_text(row.size_prefix))) {
            return row;
        }
    }
    return table.back();
}
