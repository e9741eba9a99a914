#pragma once

// The exceptions of the raster device: host exceptions with the resource
// library's text for the message id (100 an object was not made, 101 a
// required object is missing, 102 severe: palette or colour system), a
// location, a detail and the revision text of the device's source.
#include <cstdint>
#include <string>

inline constexpr const char16_t* kRasterSource = u".\\raster";
inline constexpr const char16_t* kRasterRevision = u"$Workfile: raster $ $Revision: 37 $";

// The resource library's text for the id; empty when it has none.
std::u16string resource_text(std::uint32_t id);

// HT_Error 100 located at the device's source, naming what was not made.
[[noreturn]] void throw_not_made(const char16_t* what);
// HT_Error 101 at the location, with the device's source as detail.
[[noreturn]] void throw_missing(const char16_t* location);
// HT_Severe_Error 102 at the location, with the resource text of the id as detail.
[[noreturn]] void throw_severe(const char16_t* location, std::uint32_t text_id);
// HT_Severe_Error 102 at the location, without a detail.
[[noreturn]] void throw_severe_without_detail(const char16_t* location);

// Ids of the resource library's texts that the device's exceptions carry.
namespace device_text {
inline constexpr std::uint32_t no_image = 107;
inline constexpr std::uint32_t image_not_valid = 108;
inline constexpr std::uint32_t no_image_context = 109;
inline constexpr std::uint32_t palette_not_installed = 115;
inline constexpr std::uint32_t unknown_color_system = 116;
} // namespace device_text
