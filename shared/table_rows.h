#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Row layouts of the driver's option tables. Labels and names are 8-bit text in
// the build's code page, NUL-terminated inside their fixed field; the wide
// fields are UTF-16. The layouts are those every build shares, so the sizes
// are fixed.

// A row of an option table: a localised label and the code the printer job
// carries. Every option table ends with an extra empty row of code 0.
struct OptionRow {
    char label[64];
    std::int32_t code;
};
static_assert(sizeof(OptionRow) == 68);

// A row of a quality table: label, print mode (1, 2 or 4) and print level
// (1, 2, 4 or 8) of the media database; (0, 0) marks a quality the chosen
// medium does not offer.
struct QualityRow {
    char label[80];
    std::uint16_t mode;
    std::uint16_t level;
};
static_assert(sizeof(QualityRow) == 84);

// An entry of the quality selection: the (mode, level) that a quality list
// index stands for.
struct QualitySelection {
    std::uint16_t mode;
    std::uint16_t level;
};
static_assert(sizeof(QualitySelection) == 4);

// A known medium's localised display name by its media database id.
struct MediaNameRow {
    char name[64];
    std::uint32_t media_id;
};
static_assert(sizeof(MediaNameRow) == 68);

// Maps the beginning of the host's media size name to the printer's paper keyword.
struct PaperSizeRow {
    char16_t size_prefix[64];
    char paper_keyword[64];
};
static_assert(sizeof(PaperSizeRow) == 192);

// An option table of `Rows` rows followed by its empty end row.
template <std::size_t Rows> using OptionTable = std::array<OptionRow, Rows + 1>;

inline constexpr std::size_t kQualityRowCount = 3;
using QualityRows = std::array<QualityRow, kQualityRowCount>;
using QualitySelections = std::array<QualitySelection, kQualityRowCount>;

// 95 known media and the empty end row.
inline constexpr std::size_t kMediaNameRowCount = 95;
using MediaNameRows = std::array<MediaNameRow, kMediaNameRowCount + 1>;

// 52 paper sizes and the empty last row, which matches every name.
inline constexpr std::size_t kPaperSizeRowCount = 53;
using PaperSizeRows = std::array<PaperSizeRow, kPaperSizeRowCount>;

// The text of a fixed-width field, up to its terminator or the field's end.
template <class Char, std::size_t N>
constexpr std::basic_string_view<Char> field_text(const Char (&field)[N]) noexcept {
    std::size_t length = 0;
    while (length < N && field[length] != Char{}) {
        ++length;
    }
    return {field, length};
}
