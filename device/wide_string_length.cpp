/*
 * Steps one 16-bit unit at a time until it reaches the terminating zero, and treats a null pointer
 * as empty.
 */
#include "device/wide_string_length.h"

std::uint32_t wide_string_length(const char16_t* text) noexcept {
    std::uint32_t length = 0;
    if (text != nullptr) {
        while (text[length] != u'\0') {
            ++length;
        }
    }
    return length;
}
