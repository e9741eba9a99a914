#pragma once

#include "shared/language_tables.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

namespace gen_lang {

// What a row of tables.tsv carries in its key field.
enum class RowKind {
    option,     // the code
    quality,    // "mode,level"
    list_label, // the list label's name
    media_name, // the media id
};

// A table of tables.tsv, with the row count and label field of the record it
// is generated into.
struct TableSchema {
    std::string_view name;
    std::string_view member;
    RowKind kind;
    std::size_t rows;
    std::size_t field_bytes;
};

// An option table of LanguageTables: its rows but the end row.
template <class Table> constexpr TableSchema option_table(std::string_view name) {
    return {name, name, RowKind::option, std::tuple_size_v<Table> - 1, sizeof(OptionRow::label)};
}

inline constexpr std::array<std::string_view, 6> kListLabelNames = {
    "image", "line_drawing_text", "color", "color_cad", "monochrome", "monochrome_bk_ink",
};
static_assert(sizeof(ListLabels) == kListLabelNames.size() * sizeof(ListLabels::image));

inline constexpr std::array<std::string_view, 11> kTextKeys = {
    "not_installed",
    "driver_error",
    "media_not_specified",
    "quality_not_printable",
    "caption_printing_failed",
    "caption_illegal_setting",
    "status_title",
    "status_image_processing",
    "status_print_pages",
    "status_current_page",
    "help_file",
};
static_assert(sizeof(SharedTexts) == kTextKeys.size() * sizeof(const char16_t*));

// In the order of the LanguageTables members.
inline constexpr std::array<TableSchema, 14> kTableSchemas = {{
    {"QualityTableHigh", "QualityTableHigh", RowKind::quality, kQualityRowCount,
     sizeof(QualityRow::label)},
    {"QualityTableHighest", "QualityTableHighest", RowKind::quality, kQualityRowCount,
     sizeof(QualityRow::label)},
    {"ListLabels", "list_labels", RowKind::list_label, kListLabelNames.size(),
     sizeof(ListLabels::image)},
    option_table<decltype(LanguageTables::ColorMatchTable)>("ColorMatchTable"),
    option_table<decltype(LanguageTables::BrightnessTable)>("BrightnessTable"),
    option_table<decltype(LanguageTables::DryPageTable)>("DryPageTable"),
    option_table<decltype(LanguageTables::DryScanTable)>("DryScanTable"),
    option_table<decltype(LanguageTables::SaftyLeadTable)>("SaftyLeadTable"),
    option_table<decltype(LanguageTables::HeadHeightTable)>("HeadHeightTable"),
    option_table<decltype(LanguageTables::VacumePrintTable)>("VacumePrintTable"),
    option_table<decltype(LanguageTables::CutSpeedTable)>("CutSpeedTable"),
    option_table<decltype(LanguageTables::OnOffTable)>("OnOffTable"),
    option_table<decltype(LanguageTables::OnOffFlagTable)>("OnOffFlagTable"),
    {"MediaNameTable", "MediaNameTable", RowKind::media_name, kMediaNameRowCount,
     sizeof(MediaNameRow::name)},
}};

inline constexpr std::size_t kPaperPrefixUnits =
    sizeof(PaperSizeRow::size_prefix) / sizeof(char16_t);
inline constexpr std::size_t kPaperKeywordBytes = sizeof(PaperSizeRow::paper_keyword);

} // namespace gen_lang
