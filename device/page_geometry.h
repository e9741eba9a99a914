#pragma once

#include <cstdint>
#include <string_view>

// The paper and margins that the job-language header of a page carries.

// The printable area of the configured medium, in millimetres.
struct Printable_Area_Mm {
    float left;
    float right;
    float bottom;
    float top;
};

// The size of the configured medium, in millimetres.
struct Paper_Size_Mm {
    float width;
    float length;
};

struct Whole_Paper_Size_Mm {
    std::int32_t width;
    std::int32_t length;
};

struct Margins_Mm {
    float left;
    float right;
    float top;
    float bottom;
};

struct Margins_Tenths {
    std::int16_t bottom;
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
};

// Each side truncated toward zero (sizes beyond the 32-bit range are held at
// its ends, a size that is not a number is 0).
Whole_Paper_Size_Mm whole_paper_size(const Paper_Size_Mm& paper) noexcept;

// The distance of each paper edge from the printable area, pushed 0.795 mm
// outward, in float arithmetic.
Margins_Mm page_margins(const Printable_Area_Mm& area, const Paper_Size_Mm& paper) noexcept;

// Millimetres x 10 + 0.5 in double precision, truncated toward zero (held at
// the ends of the 16-bit range; not a number gives 0).
Margins_Tenths margins_in_tenths(const Margins_Mm& margins) noexcept;

// Raises the margins to the minimum of the printer model and paper source;
// a model or source without minimums leaves them as they are. Model 2 from
// source 0 takes a right margin of at least 350 tenths.
Margins_Tenths raise_to_minimum_margins(Margins_Tenths margins, std::int32_t model,
                                        std::int32_t paper_source) noexcept;

// 0 (LONGEDGE) when the print is wider than high, else 1 (SHORTEDGE).
std::uint8_t short_edge_flag(std::int32_t print_width, std::int32_t print_height) noexcept;

// The copies of a plot: a plot into a named file is written once, whatever
// the copy count; an empty output name, or one that names only a folder,
// keeps the count. A name whose folder or file name exceeds 255 characters
// cannot be split and counts as no file name.
std::int32_t copies_for_output(std::int32_t copy_count, std::u16string_view output_name);
