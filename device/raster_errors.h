#pragma once

// The exceptions of the raster device: host exceptions with the resource
// library's text for the message id (100 an object was not made, 101 a
// required object is missing, 102 severe: palette or colour system, 104 page
// end: output not open or a media check failed, 107 page end: a colour step
// failed), a location, a detail and the revision text of the device's
// source.
#include <cstdint>
#include <string>

inline constexpr const char16_t* kRasterSource = u".\\raster";
inline constexpr const char16_t* kRasterRevision = u"$Workfile: raster $ $Revision: 37 $";
// The drawing actions' own source.
inline constexpr const char16_t* kRasterDrawRevision = u"$Workfile: rasterdraw $ $Revision: 33 $";

// The resource library's text for the id; empty when it has none.
std::u16string resource_text(std::uint32_t id);

// HT_Error 100 located at the device's source, naming what was not made.
[[noreturn]] void throw_not_made(const char16_t* what);
// HT_Error 101 at the location, with the device's source as detail.
[[noreturn]] void throw_missing(const char16_t* location);
// HT_Severe_Error 102 at the location, with the resource text of the id as detail.
[[noreturn]] void throw_severe(const char16_t* location, std::uint32_t text_id,
                               const char16_t* revision = kRasterRevision);
// HT_Severe_Error 102 at the location, without a detail.
[[noreturn]] void throw_severe_without_detail(const char16_t* location);
// HT_Error 100 of the drawing source at the location, with the resource text
// of id 100 as detail.
[[noreturn]] void throw_drawing_not_made(const char16_t* location);
// HT_Error 104 of page end with the detail "m_plotter_io": the plotter output
// is not open, or a check of the media database failed.
[[noreturn]] void throw_page_end_check_failed();
// HT_Warning 107 of page end without a detail: a colour-library step failed.
[[noreturn]] void throw_colour_step_failed();

// Ids of the resource library's texts that the device's exceptions carry.
namespace device_text {
inline constexpr std::uint32_t object_not_made = 100;
inline constexpr std::uint32_t no_image = 107;
inline constexpr std::uint32_t image_not_valid = 108;
inline constexpr std::uint32_t no_image_context = 109;
inline constexpr std::uint32_t palette_not_installed = 115;
inline constexpr std::uint32_t unknown_color_system = 116;
} // namespace device_text
