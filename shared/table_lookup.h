#pragma once

#include "shared/table_rows.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Checked access to the tables. Settings hold row indexes and come with the
// host's stored configuration, so any value may arrive: a row outside the
// table gives null (or no code), and the caller decides how to react.

// Row `row` of an option table given with its empty end row; the end row
// itself is not a row a setting can select.
const OptionRow* option_row(std::span<const OptionRow> table, std::int64_t row) noexcept;
std::optional<std::int32_t> option_code(std::span<const OptionRow> table,
                                        std::int64_t row) noexcept;

const QualityRow* quality_row(std::span<const QualityRow> rows, std::int64_t row) noexcept;
const QualitySelection* quality_selection(std::span<const QualitySelection> entries,
                                          std::int64_t row) noexcept;

// The first of the known media (the end row excluded) with this id, or null
// when the driver does not know the medium by name.
const MediaNameRow* find_media_name(const MediaNameRows& table, std::uint32_t media_id) noexcept;

// The first row whose prefix begins the media size name (compared unit by unit,
// case-sensitive). The empty last row matches every name, so a name without a
// known prefix gets the empty keyword.
const PaperSizeRow& paper_size_row(const PaperSizeRows& table,
                                   std::u16string_view media_size_name) noexcept;
