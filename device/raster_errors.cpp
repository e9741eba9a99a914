/*
 * Builds and throws the device's host exceptions. Each thrower passes the resource module, a
 * message id, a location, a detail and a revision text. resource_text loads a detail string from
 * that module's string table.
 */
#include "device/raster_errors.h"

#include <vector>

#include "platform/host/ht_exception.h"
#include "platform/win/libraries.h"
#include "plotter_model/mfcdll1_app.h"
#include "shared/fixed_texts.h"

std::u16string resource_text(std::uint32_t id) {
    // The extra element holds the terminator that LoadStringW writes, so up to max_detail_length
    // characters are kept.
    std::vector<char16_t> text(HT_Exception::max_detail_length + 1, u'\0');
    const int length =
        LoadStringW(get_resource_module(), id, text.data(), static_cast<int>(text.size()));
    // LoadStringW gives the count copied without the terminator, truncated to the buffer, and 0
    // when the id has no string; that case yields an empty text.
    return std::u16string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

void throw_not_made(const char16_t* what) {
    // Here the source fills the location slot and what fills the detail slot, the reverse of
    // throw_missing's order.
    throw HT_Error(get_resource_module(), 100, kRasterSource, what, kRasterRevision);
}

void throw_missing(const char16_t* location) {
    throw HT_Error(get_resource_module(), 101, location, kRasterSource, kRasterRevision);
}

void throw_severe(const char16_t* location, std::uint32_t text_id, const char16_t* revision) {
    throw HT_Severe_Error(get_resource_module(), 102, location, resource_text(text_id).c_str(),
                          revision);
}

void throw_drawing_not_made(const char16_t* location) {
    // Carries the drawing actions' revision rather than kRasterRevision.
    throw HT_Error(get_resource_module(), 100, location,
                   resource_text(device_text::object_not_made).c_str(), kRasterDrawRevision);
}

void throw_severe_without_detail(const char16_t* location) {
    // The detail is an empty string, not a resource text.
    throw HT_Severe_Error(get_resource_module(), 102, location, u"", kRasterRevision);
}

void throw_page_end_check_failed() {
    throw HT_Error(get_resource_module(), 104, method_label::end_picture, u"m_plotter_io",
                   kRasterRevision);
}

void throw_colour_step_failed() {
    throw HT_Warning(get_resource_module(), 107, method_label::end_picture, u"", kRasterRevision);
}
