/*
 * Turns an attribute set's date mode into the 8-byte date value described in jxmb_date.h. Calendar
 * fields come from job_output::job_clock(). Mode 1 reads the clock's current instant in UTC. The
 * other modes build a std::tm from the set, convert it through local time, and for mode 3 convert
 * that instant back to UTC fields. Every path ends in put_date, so the byte layout is defined in
 * one place.
 */
#include "job_output/jxmb_date.h"

#include "job_output/job_clock.h"
#include "job_output/jxmb_packets.h"
#include "job_output/jxmb_result.h"

#include <ctime>

namespace {

std::size_t put_date(const std::tm& fields, std::uint8_t* out) {
    const auto year = static_cast<unsigned>(fields.tm_year + 1900);
    const auto month = static_cast<unsigned>(fields.tm_mon + 1);
    // std::tm counts Sunday as 0; the wire value counts Monday as 1 and Sunday as 7, so 0 is
    // mapped to 7.
    const unsigned weekday = fields.tm_wday == 0 ? 7 : static_cast<unsigned>(fields.tm_wday);
    out[0] = static_cast<std::uint8_t>(year >> 4);
    out[1] = static_cast<std::uint8_t>((year & 0x0F) << 4 | month);
    out[2] = static_cast<std::uint8_t>(static_cast<unsigned>(fields.tm_mday) << 3 | weekday);
    out[3] = 0;
    out[4] = static_cast<std::uint8_t>(fields.tm_hour);
    out[5] = static_cast<std::uint8_t>(fields.tm_min);
    // Seconds are sent in milliseconds, so 59 seconds becomes 59000, which still fits in 16 bits.
    JXMBLib_PutU16(out + 6, static_cast<std::uint16_t>(fields.tm_sec * 1000));
    return jxmb_date_size;
}

// Mode 2 sends the set's fields as local time, normalised by the local-time
// conversion (which also gives the weekday); mode 3 sends that instant in
// UTC; mode 1 sends the current time in UTC.
template <typename Set> std::int32_t encode_date(const Set& set, std::uint8_t* out) {
    // Mode 1 ignores the set's date fields. A zero return from JXMBLib_EncodeNow means the clock
    // failed, and that is reported as 1014.
    if (set.date_mode == 1) {
        return JXMBLib_EncodeNow(out) == jxmb_date_size ? jxmb_result::done : jxmb_result::bad_year;
    }
    const job_output::JobClock& clock = job_output::job_clock();
    std::tm fields{};
    fields.tm_year = set.year - 1900;
    fields.tm_mon = set.month - 1;
    fields.tm_mday = set.day;
    fields.tm_hour = set.hour;
    fields.tm_min = set.minute;
    fields.tm_sec = set.second;
    std::time_t instant = 0;
    // Every mode other than 1 comes through here, so mode 2 and any other value both use the
    // local-time result.
    if (!clock.local_time(fields, instant)) {
        return jxmb_result::bad_year;
    }
    // For mode 3, the same instant is rewritten in place as UTC fields.
    if (set.date_mode == 3 && !clock.utc_time(instant, fields)) {
        return jxmb_result::bad_year;
    }
    put_date(fields, out);
    return jxmb_result::done;
}

} // namespace

std::size_t JXMBLib_EncodeNow(std::uint8_t* out) noexcept {
    const job_output::JobClock& clock = job_output::job_clock();
    std::tm fields{};
    if (!clock.utc_time(clock.now(), fields)) {
        return 0;
    }
    return put_date(fields, out);
}

std::int32_t JXMBLib_EncodeDate(const JXMBAttrSet& set, std::uint8_t* out) noexcept {
    return encode_date(set, out);
}

std::int32_t JXMBLib_EncodeDateM1(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept {
    return encode_date(set, out);
}
