/*
 * Checks how the library validates a set before building it and how it encodes dates. Table tests
 * open a fresh set, apply one change and run a header size query: 103 means the set passed, any
 * other code is the first rule it broke. Other tests call the exported length and trailer-mode
 * checks directly and compare JXMBLib_EncodeDate output across time zones. One replaces the
 * clock's local-time conversion to force a failure.
 */
#include "job_output/job_clock.h"
#include "job_output/jxmb_date.h"
#include "job_output/jxmb_library.h"
#include "job_output/jxmb_validation.h"
#include "tests/job_output/job_output_fixtures.h"
#include "tests/job_output/job_packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using job_output_test::from_hex;

void set_date(JXMBAttrSet& set, int year, int month, int day, int hour = 0, int minute = 0,
              int second = 0) {
    // date_mode 2 makes the fields count. Callers that want mode 3 set it after this call.
    set.date_mode = 2;
    set.year = static_cast<std::uint16_t>(year);
    set.month = static_cast<std::uint16_t>(month);
    set.day = static_cast<std::uint16_t>(day);
    set.hour = static_cast<std::uint16_t>(hour);
    set.minute = static_cast<std::uint16_t>(minute);
    set.second = static_cast<std::uint16_t>(second);
}

// count UCS-2 characters "a" (little-endian), then the terminator.
void set_ucs2(char (&field)[jxmb_text_field_size], int count) {
    std::memset(field, 0, sizeof field);
    // Stops where a character's second byte would leave the field. Each character is 'a' followed
    // by a zero byte.
    for (int i = 0; i < count && 2 * i + 1 < static_cast<int>(sizeof field); ++i) {
        field[2 * i] = 'a';
    }
}

void set_text(char (&field)[jxmb_text_field_size], std::size_t length) {
    std::memset(field, 0, sizeof field);
    // The length is clipped to the field size; filling the whole field leaves no terminator.
    std::memset(field, 'n', std::min(length, sizeof field));
}

struct ValidationCase {
    const char* name;
    std::function<void(JXMBAttrSet&)> change;
    // 103 is the size query's answer, so the set passed validation.
    std::int32_t expected; // 103: valid, the size query answers
};

TEST(JxmbValidate, NamesDatesAndModes) {
    job_output_test::FixedClock clock;
    const ValidationCase cases[] = {
        {"fresh set", [](JXMBAttrSet&) {}, 103},
        {"name of 32", [](JXMBAttrSet& s) { set_text(s.job_name, 32); }, 103},
        {"name of 33", [](JXMBAttrSet& s) { set_text(s.job_name, 33); }, 1001},
        {"name unterminated", [](JXMBAttrSet& s) { set_text(s.job_name, 40); }, 1001},
        {"owner of 33", [](JXMBAttrSet& s) { set_text(s.owner_name, 33); }, 1002},
        {"document of 33", [](JXMBAttrSet& s) { set_text(s.document_name, 33); }, 1004},
        {"UCS-2 owner of 16",
         [](JXMBAttrSet& s) {
             s.name_charset = jxmb_charset_ucs2;
             set_ucs2(s.owner_name, 16);
         },
         103},
        {"UCS-2 owner of 17",
         [](JXMBAttrSet& s) {
             s.name_charset = jxmb_charset_ucs2;
             set_ucs2(s.owner_name, 17);
         },
         1002},
        {"UCS-2 document of 17",
         [](JXMBAttrSet& s) {
             s.document_charset = jxmb_charset_ucs2;
             set_ucs2(s.document_name, 17);
         },
         1004},
        {"UCS-2 name of 20 bytes as 8-bit",
         [](JXMBAttrSet& s) {
             // 8-bit rules would see one character; UCS-2 rules see 20.
             s.name_charset = jxmb_charset_ucs2;
             set_ucs2(s.job_name, 20);
         },
         1001},
        {"trailer mode 0", [](JXMBAttrSet& s) { s.trailer_mode = 0; }, 1005},
        {"trailer mode 3", [](JXMBAttrSet& s) { s.trailer_mode = 3; }, 1005},
        {"trailer mode 1", [](JXMBAttrSet& s) { s.trailer_mode = 1; }, 103},
        {"date mode 0", [](JXMBAttrSet& s) { s.date_mode = 0; }, 1011},
        {"date mode 4", [](JXMBAttrSet& s) { s.date_mode = 4; }, 1011},
        {"date mode -1", [](JXMBAttrSet& s) { s.date_mode = -1; }, 103},
        {"1970-01-01", [](JXMBAttrSet& s) { set_date(s, 1970, 1, 1); }, 1014},
        {"1970-01-02", [](JXMBAttrSet& s) { set_date(s, 1970, 1, 2); }, 103},
        {"1969-12-31", [](JXMBAttrSet& s) { set_date(s, 1969, 12, 31); }, 1014},
        {"2036-02-07 00:00:00", [](JXMBAttrSet& s) { set_date(s, 2036, 2, 7); }, 103},
        {"2036-02-07 00:00:01", [](JXMBAttrSet& s) { set_date(s, 2036, 2, 7, 0, 0, 1); }, 1014},
        {"2036-02-08", [](JXMBAttrSet& s) { set_date(s, 2036, 2, 8); }, 1014},
        {"2036-02-30", [](JXMBAttrSet& s) { set_date(s, 2036, 2, 30); }, 1014},
        {"2036-03-01", [](JXMBAttrSet& s) { set_date(s, 2036, 3, 1); }, 1014},
        {"2024-02-29", [](JXMBAttrSet& s) { set_date(s, 2024, 2, 29); }, 103},
        {"2023-02-29", [](JXMBAttrSet& s) { set_date(s, 2023, 2, 29); }, 1012},
        {"2000-02-29", [](JXMBAttrSet& s) { set_date(s, 2000, 2, 29); }, 103},
        {"2100-01-01", [](JXMBAttrSet& s) { set_date(s, 2100, 1, 1); }, 1014},
        {"day 0 before month 13", [](JXMBAttrSet& s) { set_date(s, 2024, 13, 0); }, 1012},
        {"month 13", [](JXMBAttrSet& s) { set_date(s, 2024, 13, 1); }, 1013},
        {"month 0", [](JXMBAttrSet& s) { set_date(s, 2024, 0, 1); }, 1013},
        {"04-31", [](JXMBAttrSet& s) { set_date(s, 2024, 4, 31); }, 1012},
        {"hour 24", [](JXMBAttrSet& s) { set_date(s, 2024, 5, 1, 24); }, 1015},
        {"minute 60", [](JXMBAttrSet& s) { set_date(s, 2024, 5, 1, 0, 60); }, 1016},
        {"second 60", [](JXMBAttrSet& s) { set_date(s, 2024, 5, 1, 0, 0, 60); }, 1017},
        {"mode 3 checks the date too",
         [](JXMBAttrSet& s) {
             set_date(s, 2023, 2, 29);
             s.date_mode = 3;
         },
         1012},
        {"mode 1 ignores the fields",
         [](JXMBAttrSet& s) {
             set_date(s, 2023, 2, 29);
             s.date_mode = 1;
         },
         103},
        {"two items fit",
         [](JXMBAttrSet& s) {
             s.item_list_lead = 2;
             s.item_count = 2;
         },
         103},
        {"the most items the block holds",
         [](JXMBAttrSet& s) {
             s.item_list_lead = 2;
             // 6549 items is the largest list accepted; one more gives 104.
             s.item_count = 6549;
         },
         103},
        {"one item more",
         [](JXMBAttrSet& s) {
             s.item_list_lead = 2;
             s.item_count = 6550;
         },
         104},
        {"a count without a list is never sent", [](JXMBAttrSet& s) { s.item_count = 65535; }, 103},
    };
    for (const ValidationCase& test : cases) {
        JXMBAttrSet set{};
        ASSERT_EQ(JXMBLib_Open(&set), 0);
        test.change(set);
        std::uint32_t size = 0;
        // The size query validates first, so a broken rule shows as its own code instead of 103.
        EXPECT_EQ(JXMBLib_CreateHeader(&set, nullptr, &size), test.expected) << test.name;
    }
}

TEST(JxmbValidate, LargestItemListBuildsWhole) {
    job_output_test::FixedClock clock;
    JXMBAttrSet set{};
    ASSERT_EQ(JXMBLib_Open(&set), 0);
    set.item_list_lead = 2;
    set.item_count = 6549;
    std::uint32_t size = 0;
    ASSERT_EQ(JXMBLib_CreateHeader(&set, nullptr, &size), jxmb_result::buffer_too_small);
    std::string header(size, '\0');
    ASSERT_EQ(JXMBLib_CreateHeader(&set, reinterpret_cast<std::uint8_t*>(header.data()), &size),
              jxmb_result::done);
    const auto packets = job_output_test::split_packets(header);
    ASSERT_FALSE(packets.empty());
    // Count, name entry and the list of 6549 items: 2 + 7 + 7 + 65490 bytes.
    EXPECT_EQ(packets[0].payload.size(), 65506u);
}

TEST(JxmbValidate, M1Texts) {
    struct M1Case {
        const char* name;
        std::function<void(JXMBAttrSetM1&)> change;
        std::int32_t expected;
    };
    const M1Case m1_cases[] = {
        {"short text of 40", [](JXMBAttrSetM1& s) { std::memset(s.short_text, 's', 40); }, 103},
        {"short text of 41", [](JXMBAttrSetM1& s) { std::memset(s.short_text, 's', 41); }, 1003},
        {"name of 33", [](JXMBAttrSetM1& s) { set_text(s.job_name, 33); }, 1001},
        {"UCS-2 name of 17",
         [](JXMBAttrSetM1& s) {
             s.name_charset = jxmb_charset_ucs2;
             set_ucs2(s.job_name, 17);
         },
         1001},
        {"document of 33", [](JXMBAttrSetM1& s) { set_text(s.document_name, 33); }, 1004},
        {"trailer mode 0", [](JXMBAttrSetM1& s) { s.trailer_mode = 0; }, 1005},
        {"date 04-31",
         [](JXMBAttrSetM1& s) {
             s.date_mode = 2;
             s.year = 2024;
             s.month = 4;
             s.day = 31;
         },
         1012},
    };
    job_output_test::FixedClock clock;
    for (const M1Case& test : m1_cases) {
        JXMBAttrSetM1 set{};
        ASSERT_EQ(JXMBLib_OpenM1(&set), 0);
        test.change(set);
        std::uint32_t size = 0;
        EXPECT_EQ(JXMBLib_CreateHeaderM1(&set, nullptr, &size), test.expected) << test.name;
    }
}

TEST(JxmbValidate, UnicodeLengthAndTrailerModeChecks) {
    // "a" and "b" in UCS-2, then a terminator.
    const char fits[34] = {'a', 0, 'b', 0, 0, 0};
    char too_long[34];
    std::memset(too_long, 'x', sizeof too_long);
    too_long[33] = 0;
    too_long[32] = 0; // a terminator at offset 32 still fits
    // The limit is 32 bytes. A terminator at offset 32 passes, while 'x' there gives -1.
    EXPECT_EQ(JXMBLib_CheckUnicodeLength(fits, 32), 0);
    EXPECT_EQ(JXMBLib_CheckUnicodeLength(too_long, 32), 0);
    too_long[32] = 'x';
    EXPECT_EQ(JXMBLib_CheckUnicodeLength(too_long, 32), -1);
    // Zero bytes at an odd offset are no terminator: 00 01 00 ... (41 00, 00 01)
    const char odd[34] = {0x41, 0x00, 0x00, 0x01, 'c', 'd'};
    char odd_long[34];
    std::memcpy(odd_long, odd, sizeof odd);
    std::memset(odd_long + 4, 'c', sizeof odd_long - 4);
    EXPECT_EQ(JXMBLib_CheckUnicodeLength(odd_long, 32), -1);

    // The check returns 0 for -1 and 2 and 1005 for -2.
    EXPECT_EQ(JXMBLib_CheckTrailerMode(-1), 0);
    EXPECT_EQ(JXMBLib_CheckTrailerMode(2), 0);
    EXPECT_EQ(JXMBLib_CheckTrailerMode(-2), 1005);
}

struct DateCase {
    const char* zone;
    int mode;
    int year, month, day, hour, minute, second;
    const char* expected;
};

// Mode 1 uses the clock's instant, so UTC and New York give the same bytes. Mode 2 encodes the
// fields as given, and mode 3 converts them from local time to UTC. Byte 4 is the hour: 22:00 in
// New York is 0x16 in mode 2 and 03 in mode 3. The high five bits of byte 2 are the day: 0x09 >> 3
// = 1, 0x12 >> 3 = 2.
TEST(JxmbValidate, DateEncodingInTwoTimeZones) {
    job_output_test::FixedClock clock;
    const DateCase cases[] = {
        // The fixed clock: Wednesday 2024-05-01 10:20:30 UTC.
        {"UTC", 1, 0, 0, 0, 0, 0, 0, "7E 85 0B 00 0A 14 75 30"},
        {"America/New_York", 1, 0, 0, 0, 0, 0, 0, "7E 85 0B 00 0A 14 75 30"},
        // Monday 22:00 in New York is Tuesday 03:00 UTC.
        {"America/New_York", 2, 2024, 1, 1, 22, 0, 0, "7E 81 09 00 16 00 00 00"},
        {"America/New_York", 3, 2024, 1, 1, 22, 0, 0, "7E 81 12 00 03 00 00 00"},
        // A Sunday is 7.
        {"UTC", 2, 2024, 5, 5, 23, 59, 59, "7E 85 2F 00 17 3B E6 78"},
        {"UTC", 3, 2024, 5, 5, 23, 59, 59, "7E 85 2F 00 17 3B E6 78"},
        {"America/New_York", 3, 2024, 5, 5, 23, 59, 59, "7E 85 31 00 03 3B E6 78"},
        // The ends of the accepted range.
        {"UTC", 2, 1970, 1, 2, 0, 0, 0, "7B 21 15 00 00 00 00 00"},
        {"UTC", 2, 2036, 2, 7, 0, 0, 0, "7F 42 3C 00 00 00 00 00"},
    };
    for (const DateCase& test : cases) {
        // The zone is set for one case and restored at the end of each iteration.
        job_output_test::ScopedTimeZone zone(test.zone);
        JXMBAttrSet set{};
        ASSERT_EQ(JXMBLib_Open(&set), 0);
        set.date_mode = static_cast<std::int16_t>(test.mode);
        // set_date forces date_mode to 2, so the mode under test is set again afterwards.
        if (test.mode != 1) {
            set_date(set, test.year, test.month, test.day, test.hour, test.minute, test.second);
            set.date_mode = static_cast<std::int16_t>(test.mode);
        }
        std::uint8_t date[jxmb_date_size] = {};
        ASSERT_EQ(JXMBLib_EncodeDate(set, date), 0) << test.zone << " " << test.mode;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(date), sizeof date), from_hex(test.expected))
            << test.zone << " mode " << test.mode << " " << test.year << "-" << test.month << "-"
            << test.day;
    }
}

// The fields name a local time inside a daylight-saving gap. The test expects whatever hour and
// day mktime normalises it to, not a fixed value.
TEST(JxmbValidate, DaylightSavingGapFollowsTheLocalTimeConversion) {
    job_output_test::FixedClock clock;
    job_output_test::ScopedTimeZone zone("Europe/Berlin");
    JXMBAttrSet set{};
    ASSERT_EQ(JXMBLib_Open(&set), 0);
    set_date(set, 2024, 3, 31, 2, 30);
    std::tm expected{};
    expected.tm_year = 124;
    expected.tm_mon = 2;
    expected.tm_mday = 31;
    expected.tm_hour = 2;
    expected.tm_min = 30;
    // tm_isdst -1 lets mktime decide daylight saving itself.
    expected.tm_isdst = -1;
    ASSERT_NE(std::mktime(&expected), static_cast<std::time_t>(-1));
    std::uint8_t date[jxmb_date_size] = {};
    ASSERT_EQ(JXMBLib_EncodeDate(set, date), 0);
    // Bytes 4 and 5 hold the hour and minute; the high five bits of byte 2 hold the day.
    EXPECT_EQ(date[4], expected.tm_hour);
    EXPECT_EQ(date[5], expected.tm_min);
    EXPECT_EQ(date[2] >> 3, expected.tm_mday);
}

TEST(JxmbValidate, RefusedDateConversionIsAYearError) {
    job_output_test::FixedClock clock;
    // Copies the current, already fixed clock and replaces only its local-time conversion.
    job_output::JobClock refusing = job_output::job_clock();
    refusing.local_time = [](std::tm&, std::time_t&) { return false; };
    const job_output::JobClock previous = job_output::set_job_clock(refusing);

    JXMBAttrSet set{};
    ASSERT_EQ(JXMBLib_Open(&set), 0);
    set_date(set, 2024, 5, 1);
    std::uint32_t size = 0;
    // A refused conversion is reported as bad_year, and size stays 0.
    EXPECT_EQ(JXMBLib_CreateHeader(&set, nullptr, &size), jxmb_result::bad_year);
    EXPECT_EQ(size, 0u);
    // Puts the fixed clock back; the FixedClock destructor then restores the clock it replaced,
    // which also covers an early ASSERT return.
    job_output::set_job_clock(previous);
}

} // namespace
