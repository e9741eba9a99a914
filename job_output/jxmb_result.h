#pragma once

#include <cstdint>

// The job-attribute library's results, its only way of reporting.
namespace jxmb_result {

inline constexpr std::int32_t done = 0;
inline constexpr std::int32_t not_open = 101;         // not open in this variant
inline constexpr std::int32_t no_memory = 102;        // a work area could not be had
inline constexpr std::int32_t buffer_too_small = 103; // the size needed is returned
// An argument is missing or unusable (also an item count that the
// job-information block cannot hold).
inline constexpr std::int32_t argument_missing = 104;
inline constexpr std::int32_t other_variant = 105;

inline constexpr std::int32_t bad_name = 1001;
inline constexpr std::int32_t bad_owner = 1002;
inline constexpr std::int32_t bad_short_text = 1003;
inline constexpr std::int32_t bad_document = 1004;
inline constexpr std::int32_t bad_trailer_mode = 1005;
inline constexpr std::int32_t bad_date_mode = 1011;
inline constexpr std::int32_t bad_day = 1012;
inline constexpr std::int32_t bad_month = 1013;
inline constexpr std::int32_t bad_year = 1014; // also a date out of range
inline constexpr std::int32_t bad_hour = 1015;
inline constexpr std::int32_t bad_minute = 1016;
inline constexpr std::int32_t bad_second = 1017;

inline constexpr std::int32_t data_pending = 9001; // a data packet was made; call again

} // namespace jxmb_result
