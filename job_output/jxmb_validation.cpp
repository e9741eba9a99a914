/*
 * Checks an attribute set field by field before its header is built, stopping at the first failure
 * and returning its jxmb_result code. Both variants share the text-length test and the
 * trailer-mode and date rules. The M2 check also bounds the job-information size, and the M1 check
 * adds the short text.
 */
#include "job_output/jxmb_validation.h"

#include "job_output/jxmb_packets.h"
#include "job_output/jxmb_result.h"
#include "job_output/jxmb_text.h"

namespace {

constexpr std::size_t text_limit = 32;
constexpr std::size_t short_text_limit = 40;

// UCS-2 text must end in a zero pair at an even offset of at most 32 bytes; 8-bit text may run to
// the field's end as long as it counts at most 32 bytes.
bool text_fits(std::uint16_t charset, const char (&field)[jxmb_text_field_size]) {
    if (charset == jxmb_charset_ucs2) {
        return JXMBLib_CheckUnicodeLength(field, text_limit) == 0;
    }
    return jxmb_text_length(charset, field, sizeof field) <= text_limit;
}

bool leap_year(unsigned year) {
    // Gregorian rule: 2000 is a leap year, 2100 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The date rules of modes 2 and 3, in their order. The range ends where the
// printer's clock does: 1970-01-02 to 2036-02-07 00:00:00.
template <typename Set> std::int32_t check_date(const Set& set) {
    if (set.day < 1 || set.day > 31) {
        return jxmb_result::bad_day;
    }
    if (set.month < 1 || set.month > 12) {
        return jxmb_result::bad_month;
    }
    if (set.year < 1970 || set.year > 2036) {
        return jxmb_result::bad_year;
    }
    if (set.hour > 23) {
        return jxmb_result::bad_hour;
    }
    if (set.minute > 59) {
        return jxmb_result::bad_minute;
    }
    if (set.second > 59) {
        return jxmb_result::bad_second;
    }
    // The range checks come first, so 1970-01-01 passes them and is refused here as bad_year
    // rather than bad_day.
    if (set.year == 1970 && set.month == 1 && set.day == 1) {
        return jxmb_result::bad_year;
    }
    // A 2036 date past the end gives bad_year before the month-length rules run, so 2036-02-30 is
    // bad_year, not bad_day.
    if (set.year == 2036) {
        const bool after_last_day = set.month > 2 || (set.month == 2 && set.day > 7);
        const bool after_last_midnight =
            set.month == 2 && set.day == 7 && (set.hour != 0 || set.minute != 0 || set.second != 0);
        if (after_last_day || after_last_midnight) {
            return jxmb_result::bad_year;
        }
    }
    // 2035-02-29 gives bad_day; 2036-02-29 never reaches this line.
    if (set.month == 2 && set.day > (leap_year(set.year) ? 29 : 28)) {
        return jxmb_result::bad_day;
    }
    const bool thirty_days = set.month == 4 || set.month == 6 || set.month == 9 || set.month == 11;
    if (thirty_days && set.day > 30) {
        return jxmb_result::bad_day;
    }
    return jxmb_result::done;
}

template <typename Set> std::int32_t check_trailer_and_date(const Set& set) {
    if (const std::int32_t result = JXMBLib_CheckTrailerMode(set.trailer_mode); result != 0) {
        return result;
    }
    // Modes -1 and 1 leave the date fields unchecked; modes 2 and 3 apply the same rules.
    switch (set.date_mode) {
    case -1:
    case 1:
        return jxmb_result::done;
    case 2:
    case 3:
        return check_date(set);
    default:
        return jxmb_result::bad_date_mode;
    }
}

} // namespace

std::int32_t JXMBLib_CheckAttr(const JXMBAttrSet& set) noexcept {
    if (!text_fits(set.name_charset, set.job_name)) {
        return jxmb_result::bad_name;
    }
    if (!text_fits(set.name_charset, set.owner_name)) {
        return jxmb_result::bad_owner;
    }
    if (!text_fits(set.document_charset, set.document_name)) {
        return jxmb_result::bad_document;
    }
    if (const std::int32_t result = check_trailer_and_date(set); result != 0) {
        return result;
    }
    // The item list repeats its item item_count times; refuse a count whose
    // job-information packet would outgrow its work area and its lengths.
    if (jxmb_job_info_size(set) > jxmb_job_info_limit) {
        return jxmb_result::argument_missing;
    }
    return jxmb_result::done;
}

std::int32_t JXMBLib_CheckAttrM1(const JXMBAttrSetM1& set) noexcept {
    // The name and owner follow their character set as in M2: taking a UCS-2
    // name as 8-bit text would cut it at its first zero byte.
    if (!text_fits(set.name_charset, set.job_name)) {
        return jxmb_result::bad_name;
    }
    if (!text_fits(set.name_charset, set.owner_name)) {
        return jxmb_result::bad_owner;
    }
    // The M1 document is always measured as 8-bit text, which matches its encoder.
    if (!text_fits(jxmb_charset_ascii, set.document_name)) {
        return jxmb_result::bad_document;
    }
    if (jxmb_text_length(jxmb_charset_ascii, set.short_text, sizeof set.short_text) >
        short_text_limit) {
        return jxmb_result::bad_short_text;
    }
    return check_trailer_and_date(set);
}

int JXMBLib_CheckUnicodeLength(const char* text, std::size_t limit) noexcept {
    // Reads limit + 2 bytes so that a zero pair at offset limit is found. With limit 32, 32 bytes
    // of text followed by a terminator pass, while 34 bytes with no terminator return 34 and fail.
    return jxmb_text_length(jxmb_charset_ucs2, text, limit + 2) <= limit ? 0 : -1;
}

std::int32_t JXMBLib_CheckTrailerMode(std::int16_t mode) noexcept {
    return mode == -1 || mode == 1 || mode == 2 ? jxmb_result::done : jxmb_result::bad_trailer_mode;
}
