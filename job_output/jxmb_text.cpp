/*
 * Measures the text in a fixed field without reading past the field's end.
 */
#include "job_output/jxmb_text.h"

#include "job_output/jxmb_attr_set.h"

#include <cstring>

std::size_t jxmb_text_length(std::uint16_t charset, const char* field,
                             std::size_t field_size) noexcept {
    if (charset != jxmb_charset_ucs2) {
        return strnlen(field, field_size);
    }
    // The condition offset + 1 < field_size keeps both bytes in bounds; an odd last byte is never
    // tested.
    for (std::size_t offset = 0; offset + 1 < field_size; offset += 2) {
        if (field[offset] == 0 && field[offset + 1] == 0) {
            return offset;
        }
    }
    return field_size;
}
