#pragma once

#include "job_output/jxmb_attr_set.h"

#include <cstddef>
#include <cstdint>

// The 8-byte date-time value: year >> 4; (year & 15) << 4 | month;
// day << 3 | weekday (Monday 1 to Sunday 7); 0; hour; minute; seconds x 1000
// BE16. The time comes from job_output::job_clock().

inline constexpr std::size_t jxmb_date_size = 8;

// The current time in UTC; 0 (nothing written) when the clock gives no
// calendar time for it.
std::size_t JXMBLib_EncodeNow(std::uint8_t* out) noexcept;

// The date of the set's date mode (1, 2 or 3): 0, or 1014 when the
// conversion refuses it (nothing written then).
std::int32_t JXMBLib_EncodeDate(const JXMBAttrSet& set, std::uint8_t* out) noexcept;
std::int32_t JXMBLib_EncodeDateM1(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept;
