/*
 * Exercises get_printer_driver_directory and look_up_printer_driver_directory through platform
 * hooks. The hooks set the spooler's driver directory, the operating-system version, and whether
 * the version query fails. Each lookup first fills both buffers with 'S', so a failed call can be
 * shown to have left them untouched. These hook settings are process-wide, so TearDown restores no
 * directory, version 2.6.1 and a working version query before the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win/os_version.h"
#include "platform/win/printer_driver_directory.h"
#include "plotter_model/printer_driver_directory.h"

namespace {

class PrinterDriverDirectoryTest : public testing::Test {
  protected:
    void TearDown() override {
        platform::set_printer_driver_directory(std::nullopt);
        platform::set_os_version(2, 6, 1);
        platform::set_os_version_fails(false);
    }

    // The lookup's result with both buffers; they start filled with 'S'.
    int look_up() {
        // A sentinel other than zero makes any partial write visible, including one that only
        // writes a terminator.
        std::fill(std::begin(narrow), std::end(narrow), 'S');
        std::fill(std::begin(wide), std::end(wide), u'S');
        return get_printer_driver_directory(narrow, wide);
    }
    bool untouched() const {
        return std::all_of(std::begin(narrow), std::end(narrow), [](char c) { return c == 'S'; }) &&
               std::all_of(std::begin(wide), std::end(wide), [](char16_t c) { return c == u'S'; });
    }

    char narrow[MAX_PATH];
    WCHAR wide[MAX_PATH];
};

TEST_F(PrinterDriverDirectoryTest, AppendsTheSubfolderOfTheWindowsVersion) {
    platform::set_printer_driver_directory(u"C:\\Windows\\spool\\drivers\\w32x86");
    struct Case {
        DWORD platform_id, major, minor;
        std::u16string subfolder;
    };
    // Platform 2 with major 4 appends "\2" and majors 5, 6 and 10 append "\3", while platform 1
    // (4.10) appends nothing; each case also asserts a return of 1.
    const Case cases[] = {
        {2, 4, 0, u"\\2"},  {2, 5, 1, u"\\3"}, {2, 6, 1, u"\\3"},
        {2, 10, 0, u"\\3"}, {1, 4, 10, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major);
        platform::set_os_version(c.platform_id, c.major, c.minor);
        ASSERT_EQ(look_up(), 1);
        const std::u16string expected = u"C:\\Windows\\spool\\drivers\\w32x86" + c.subfolder;
        EXPECT_EQ(std::u16string(wide), expected);
        // Widening each UTF-16 unit to one char gives the expected narrow form only because these
        // paths are plain ASCII.
        EXPECT_EQ(std::string(narrow), std::string(expected.begin(), expected.end()));
    }
}

TEST_F(PrinterDriverDirectoryTest, NarrowFormIsCodePage1252) {
    platform::set_printer_driver_directory(u"D:\\Pilotes d\u2019impression \u00e9");
    ASSERT_EQ(look_up(), 1);
    // The version stays at the TearDown default 2.6.1, so "\3" follows the directory; the two
    // non-ASCII characters each become one 1252 byte.
    EXPECT_STREQ(narrow, "D:\\Pilotes d\x92impression \xE9\\3");
}

TEST_F(PrinterDriverDirectoryTest, WritesNothingWhenItFailsAndSaysWhy) {
    struct Case {
        const char* name;
        std::optional<std::u16string> directory;
        bool os_fails;
        DriverDirectoryLookup why;
    };
    // Worked sizes: MAX_PATH units leave no room for the terminator; MAX_PATH - 2 units plus the
    // terminator fit, but the two-unit "\3" does not. The final check uses MAX_PATH - 3 + 2 + 1 =
    // MAX_PATH, which fits exactly.
    const Case cases[] = {
        {"no directory", std::nullopt, false, DriverDirectoryLookup::not_found},
        {"no operating-system version", u"C:\\drivers", true, DriverDirectoryLookup::not_found},
        {"longer than the buffer", std::u16string(MAX_PATH, u'd'), false,
         DriverDirectoryLookup::too_long},
        {"no room for the subfolder", std::u16string(MAX_PATH - 2, u'd'), false,
         DriverDirectoryLookup::too_long},
        {"a character code page 1252 lacks", u"C:\\\u30c9\u30e9\u30a4\u30d0", false,
         DriverDirectoryLookup::not_found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::set_printer_driver_directory(c.directory);
        platform::set_os_version_fails(c.os_fails);
        EXPECT_EQ(look_up(), 0);
        EXPECT_TRUE(untouched());
        // The second call reuses the buffers as the failed lookup left them, and reports which
        // failure occurred.
        EXPECT_EQ(look_up_printer_driver_directory(narrow, wide), c.why);
    }
    // The last case left the version query working, but clearing it here keeps "what just fits"
    // independent of the table's order.
    platform::set_os_version_fails(false);
    platform::set_printer_driver_directory(std::u16string(MAX_PATH - 3, u'd'));
    EXPECT_EQ(look_up(), 1) << "what just fits";
}

} // namespace
