/*
 * Splits a compound text at its first '|', writing both outputs only after a bar is found.
 */
#include "platform/host/compound_text.h"

#include <string>
#include <string_view>

bool extract_compound_str_ex(const char16_t* compound, HT_String& first, HT_String& second) {
    if (compound == nullptr) {
        return false;
    }
    const std::u16string_view text(compound);
    // So "a|b|c" gives "a" and "b|c".
    const std::size_t bar = text.find(u'|');
    if (bar == std::u16string_view::npos) {
        return false;
    }
    first = std::u16string(text.substr(0, bar));
    second = std::u16string(text.substr(bar + 1));
    return true;
}
