/*
 * Turns the medium's size and printable area into the whole-millimetre paper size and the
 * tenth-of-a-millimetre margins of a page header, and settles the copy count of a plot into a
 * file. The margins pass through three steps whose types chain them in order: page_margins gives
 * float millimetres, margins_in_tenths rounds them to tenths, and raise_to_minimum_margins lifts
 * each side to the floor of the model and paper source, which is held in tenths too.
 */
#include "device/page_geometry.h"

#include "platform/win/path_split.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr float kMarginOffsetMm = 0.795f;

// The NaN test comes first because std::clamp hands a NaN back unchanged, and casting a NaN or an
// out-of-range double to an integer is undefined. Clamping to the integer's ends keeps the cast
// defined.
template <typename Int> Int truncated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double low = std::numeric_limits<Int>::min();
    const double high = std::numeric_limits<Int>::max();
    return static_cast<Int>(std::trunc(std::clamp(value, low, high)));
}

// Adding 0.5 before truncating rounds halves up for non-negative values: 4.205 mm gives 42.55,
// which becomes 42. For a negative value it moves toward zero: -0.3 mm gives -2.5, which becomes
// -2.
std::int16_t tenths(float millimetres) {
    return truncated<std::int16_t>(static_cast<double>(millimetres) * 10.0 + 0.5);
}

// Minimum margins in tenths of a millimetre.
struct Minimums {
    std::int16_t bottom;
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
};

// The values are in tenths of a millimetre, in the field order of Margins_Tenths. Source 2 under
// models 0 and 1 puts the bottom at 23 mm. Any other pair gives no floor.
std::optional<Minimums> minimums_of(std::int32_t model, std::int32_t paper_source) {
    switch (model) {
    case 0:
    case 1:
        switch (paper_source) {
        case 0:
        case 1:
        case 3:
            return Minimums{30, 30, 30, 30};
        case 2:
            return Minimums{230, 30, 30, 30};
        default:
            return std::nullopt;
        }
    case 2:
        switch (paper_source) {
        case 0:
            return Minimums{30, 30, 30, 350};
        case 1:
            return Minimums{230, 30, 30, 30};
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// The folder and the file name of a split output name hold 255 characters each.
constexpr std::size_t kPartLimit = 255;

} // namespace

// For example, 297.9 x 420.4 mm gives 297 x 420.
Whole_Paper_Size_Mm whole_paper_size(const Paper_Size_Mm& paper) noexcept {
    return {truncated<std::int32_t>(paper.width), truncated<std::int32_t>(paper.length)};
}

// The braces follow the Margins_Mm order left, right, top, bottom. A left printable edge at 5 mm
// gives a left margin of 4.205 mm.
Margins_Mm page_margins(const Printable_Area_Mm& area, const Paper_Size_Mm& paper) noexcept {
    return {area.left - kMarginOffsetMm, paper.width - area.right + kMarginOffsetMm,
            paper.length - area.top + kMarginOffsetMm, area.bottom - kMarginOffsetMm};
}

// The braces follow the Margins_Tenths order bottom, left, top, right, which differs from the
// Margins_Mm order.
Margins_Tenths margins_in_tenths(const Margins_Mm& margins) noexcept {
    return {tenths(margins.bottom), tenths(margins.left), tenths(margins.top),
            tenths(margins.right)};
}

Margins_Tenths raise_to_minimum_margins(Margins_Tenths margins, std::int32_t model,
                                        std::int32_t paper_source) noexcept {
    const std::optional<Minimums> minimums = minimums_of(model, paper_source);
    if (minimums) {
        // Each side is raised on its own and never lowered. A right margin of 42 under model 2,
        // source 0 becomes 350, while a bottom of 500 stays 500.
        margins.bottom = std::max(margins.bottom, minimums->bottom);
        margins.left = std::max(margins.left, minimums->left);
        margins.top = std::max(margins.top, minimums->top);
        margins.right = std::max(margins.right, minimums->right);
    }
    return margins;
}

std::uint8_t short_edge_flag(std::int32_t print_width, std::int32_t print_height) noexcept {
    // A square print gives 1.
    return print_width > print_height ? 0 : 1;
}

std::int32_t copies_for_output(std::int32_t copy_count, std::u16string_view output_name) {
    // Counts of 0, 1 and negative counts come back unchanged without splitting the name.
    if (copy_count < 2) {
        return copy_count;
    }
    const platform::PathParts parts = platform::split_path(output_name);
    // The file name is the name with its extension.
    const std::size_t file_name = parts.name.size() + parts.extension.size();
    // A file-name length of 0 means the name ends in a folder, so the count is kept. For example,
    // a name whose file part is "a.plt" under a short folder gives 1 copy.
    const bool names_a_file =
        file_name > 0 && file_name <= kPartLimit && parts.folder.size() <= kPartLimit;
    return names_a_file ? 1 : copy_count;
}
