/*
 * Calls that act on a built object, each starting from a copy of its head. The kernel runs with
 * that copy and the object base, so it can find its arrays by offset. hbc2_start_csc1 rewrites the
 * layout and kernel in the object, so conversions in another layout must follow it.
 */
#include "colour/csc1_conversion.h"
#include "colour/csc1_kernel_choice.h"
#include "colour/csc1_object_head.h"

std::int32_t hbc2_xform_csc1(Csc1Object* object, const void* in, const std::uint8_t* mask,
                             std::uint32_t count, void* out) noexcept {
    const Csc1Head head = csc1_read_head(object);
    head.row_kernel(head, reinterpret_cast<const std::uint8_t*>(object), in, mask, count, out);
    return 1;
}

void hbc2_start_csc1(Csc1Object* object, std::uint32_t layout) noexcept {
    Csc1Head head = csc1_read_head(object);
    head.layout = layout <= csc1_layout::xrgb ? layout : csc1_layout::rgb;
    head.row_kernel = csc1_choose_kernel(head.type, head.flags, head.layout);
    csc1_write_head(object, head);
}

std::uint32_t hbc2_get_csc1_flags(const Csc1Object* object) noexcept {
    return csc1_read_head(object).flags;
}

void hbc2_end_csc1(Csc1Object*) noexcept {}

std::uint32_t hbc2_get_csc1_output_channels(const Csc1Object* object) noexcept {
    return csc1_read_head(object).output_channels;
}
