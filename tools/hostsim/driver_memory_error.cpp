#include "tools/hostsim/driver_memory_error.h"

#include <iterator>
#include <string_view>

#include "platform/win/libraries.h"

namespace hostsim {

namespace {

// The ids of the texts: an object could not be created, the page image could
// not be created, the page image has no drawing context.
constexpr unsigned object_not_made = 100;
constexpr unsigned no_page_image = 107;
constexpr unsigned no_drawing_context = 109;

bool detail_is_text(const HT_Exception& error, unsigned id) {
    char16_t text[HT_Exception::max_detail_length + 1];
    const int length = LoadStringW(error.get_module(), id, text, static_cast<int>(std::size(text)));
    return length > 0 &&
           error.get_detail() == std::u16string_view(text, static_cast<std::size_t>(length));
}

} // namespace

bool ran_out_of_memory(const HT_Exception& error) {
    return error.get_message_id() == object_not_made || detail_is_text(error, object_not_made) ||
           detail_is_text(error, no_page_image) || detail_is_text(error, no_drawing_context);
}

} // namespace hostsim
