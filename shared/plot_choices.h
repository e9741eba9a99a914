#pragma once

// What the user chose in the host's plot configuration, as the raster device
// and the Custom Properties dialog both read it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host/capability_parts.h"
#include "platform/host/configuration_parts.h"

// The paper source of the media configuration's source name: "P0", "P1",
// "P2" and "P3" (whole and case-sensitive) give 0 to 3, any other name 0.
std::int32_t media_source_number(std::u16string_view source_name) noexcept;

// The resolution chosen in the chosen resolution-colour-memory entry; null
// when the entry or the resolution index names none.
const HT_Resolution* chosen_resolution(const HT_ResColorMem_Capabilities& entries,
                                       const HT_ResColorMem_Configuration& chosen) noexcept;

// The x resolution truncated to whole dots per inch: the resolution the
// device renders at and the one the dialog lists qualities for. Null when
// it is not a number, infinite or beyond the 32-bit range.
std::optional<std::int32_t> whole_dots_per_inch(const HT_Resolution& resolution) noexcept;
