/*
 * Maps an object's type, normalised flags and pixel layout to one row kernel function. The flags
 * collapse into one of five depth combinations and the layout into a template argument. Thin
 * wrapper structs let each kernel function template be passed as a class template. Table objects
 * with RGB rows of 8-bit samples first try a machine-specific vector kernel.
 */
#include "colour/csc1_kernel_choice.h"

#include "colour/colour_flags.h"
#include "colour/csc1_conversion.h"
#include "colour/csc1_table_kernel.h"
#include "colour/csc1_tableless_kernels.h"
#include "colour/csc1_vector_kernel.h"

namespace {

// The depth combinations that normalised flags allow: 16-bit samples only
// ever go with the 14-bit working precision.
enum Depth : unsigned { d8_p8_8, d8_p14_8, d8_p14_16, d16_p14_8, d16_p14_16 };

Depth depth_of(std::uint32_t flags) noexcept {
    const bool wide_in = (flags & colour_flags::input_16_bit) != 0;
    const bool wide_out = (flags & colour_flags::output_16_bit) != 0;
    // Without 14-bit precision the sample-width bits are not consulted, and 8-bit input and output
    // are assumed.
    if ((flags & colour_flags::precision_14_bit) == 0) {
        return d8_p8_8;
    }
    if (wide_in) {
        return wide_out ? d16_p14_16 : d16_p14_8;
    }
    return wide_out ? d8_p14_16 : d8_p14_8;
}

// Each case names its own instantiation, so every combination of depth and layout is compiled in.
template <template <typename, bool, typename, std::uint32_t> class Kernel, std::uint32_t Layout>
constexpr Csc1RowKernel by_depth(Depth depth) noexcept {
    switch (depth) {
    case d8_p14_8:
        return Kernel<std::uint8_t, true, std::uint8_t, Layout>::row;
    case d8_p14_16:
        return Kernel<std::uint8_t, true, std::uint16_t, Layout>::row;
    case d16_p14_8:
        return Kernel<std::uint16_t, true, std::uint8_t, Layout>::row;
    case d16_p14_16:
        return Kernel<std::uint16_t, true, std::uint16_t, Layout>::row;
    // d8_p8_8 lands here.
    default:
        return Kernel<std::uint8_t, false, std::uint8_t, Layout>::row;
    }
}

template <template <typename, bool, typename, std::uint32_t> class Kernel>
Csc1RowKernel by_layout(Depth depth, std::uint32_t layout) noexcept {
    switch (layout) {
    case 1:
        return by_depth<Kernel, 1>(depth);
    case 2:
        return by_depth<Kernel, 2>(depth);
    case 3:
        return by_depth<Kernel, 3>(depth);
    // Layout 0 and any value above 3 both give RGB.
    default:
        return by_depth<Kernel, 0>(depth);
    }
}

// Each wrapper exposes one kernel function template as a member, so by_layout and by_depth can
// take it as a template template parameter.
template <typename In, bool P14, typename Out, std::uint32_t Layout> struct Table {
    static constexpr Csc1RowKernel row = csc1_table_row<In, P14, Out, Layout>;
};
template <typename In, bool P14, typename Out, std::uint32_t Layout> struct Gray {
    static constexpr Csc1RowKernel row = csc1_gray_row<In, P14, Out, Layout>;
};
template <typename In, bool P14, typename Out, std::uint32_t Layout> struct Thrh {
    static constexpr Csc1RowKernel row = csc1_thrh_row<In, P14, Out, Layout>;
};
template <typename In, bool P14, typename Out, std::uint32_t Layout> struct Blck {
    static constexpr Csc1RowKernel row = csc1_blck_row<In, P14, Out, Layout>;
};

} // namespace

Csc1RowKernel csc1_choose_kernel(Csc1Type type, std::uint32_t flags,
                                 std::uint32_t layout) noexcept {
    const Depth depth = depth_of(flags);
    switch (type) {
    case Csc1Type::gray:
        return by_layout<Gray>(depth, layout);
    case Csc1Type::thrh:
        return by_layout<Thrh>(depth, layout);
    case Csc1Type::blck:
        return by_layout<Blck>(depth, layout);
    default:
        break;
    }
    // RGB rows of 8-bit samples, the rows of a page, have a faster kernel
    // where the machine allows it.
    const bool rgb =
        layout != csc1_layout::bgr && layout != csc1_layout::bgrx && layout != csc1_layout::xrgb;
    // The vector kernel is tried only for 8-bit input and output, and its argument tells it
    // whether the working precision is 14-bit.
    if (rgb && (depth == d8_p8_8 || depth == d8_p14_8)) {
        // A null result means no vector kernel is available, and the portable table kernel is used
        // instead.
        if (const Csc1RowKernel vector = csc1_vector_table_kernel(depth == d8_p14_8)) {
            return vector;
        }
    }
    return by_layout<Table>(depth, layout);
}
