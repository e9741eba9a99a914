// The resource library of one language build: its message texts by id and
// its dialog templates. The texts are the build's messages.tsv (one
// "id<TAB>text" line per text, UTF-8), embedded whole at build time;
// RSTDV_DIALOG_TEMPLATES names the build's generated templates, of which
// the library serves its own (resource_library_dialogs.h).
#include <algorithm>
#include <charconv>
#include <string_view>
#include <type_traits>

#include "platform/resource_library_interface.h"
#include "platform/text/utf.h"
#include "platform/win/dialog_template.h"
#include "resources/builds/message_table.h"
#include "resources/builds/resource_library_dialogs.h"
#include "resources/tables/dialog_templates.h"

namespace {

std::string_view message_text(unsigned id) {
    std::string_view rest(reinterpret_cast<const char*>(message_table), message_table_size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        unsigned line_id = 0;
        const auto [stop, status] =
            std::from_chars(line.data(), line.data() + line.size(), line_id);
        if (status == std::errc() && line_id == id && stop != line.data() + line.size() &&
            *stop == '\t') {
            return line.substr(static_cast<std::size_t>(stop - line.data()) + 1);
        }
    }
    return {};
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
rstdv_resource_string(unsigned id, char16_t* buffer, int capacity) {
    static_assert(
        std::is_same_v<decltype(&rstdv_resource_string), platform::ResourceStringFunction>);
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    const std::u16string text = platform::from_utf8(message_text(id));
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = u'\0';
    return static_cast<int>(length);
}

extern "C" __attribute__((visibility("default"))) const DialogTemplate*
rstdv_dialog_template(unsigned id) {
    static_assert(
        std::is_same_v<decltype(&rstdv_dialog_template), platform::DialogTemplateFunction>);
    return served_by_resource_library(id) ? RSTDV_DIALOG_TEMPLATES.find(id) : nullptr;
}
