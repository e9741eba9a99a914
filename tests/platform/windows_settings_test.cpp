/*
 * Checks how the platform layer answers Windows calls from settings the tests configure. Message
 * boxes are recorded and answered with a set value. The printer driver directory, operating system
 * version, computer name and file version translations come from configured values or from
 * defaults. Each test puts back what it changed, such as version 2, 6, 1 or an unset driver
 * directory, so later tests see the defaults again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/computer_name.h"
#include "platform/win/message_boxes.h"
#include "platform/win/os_version.h"
#include "platform/win/printer_driver_directory.h"
#include "platform/win/version_info.h"
#include "tests/support/platform/temp_folder.h"

namespace {

TEST(MessageBoxTest, RecordsEveryBoxAndAnswersAtOnce) {
    // Starting from an empty record makes indices 0 and 1 this test's own boxes.
    platform::clear_message_boxes();
    // With no answer configured, a box returns IDOK.
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"Printing failed.", MB_ICONERROR), IDOK);
    platform::set_message_box_answer(IDCANCEL);
    // The configured answer comes back from the class library's box too. It is set back to IDOK
    // afterwards so later tests get the default.
    EXPECT_EQ(AfxMessageBox(u"DLL not found: rstdvex10Res.dll"), IDCANCEL);
    platform::set_message_box_answer(IDOK);
    const auto& boxes = platform::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].kind, platform::MessageBoxRecord::Kind::windows);
    EXPECT_EQ(boxes[0].caption, u"Printing failed.");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes[1].kind, platform::MessageBoxRecord::Kind::class_library);
    EXPECT_EQ(boxes[1].text, u"DLL not found: rstdvex10Res.dll");
    // AfxMessageBox called with only its text is recorded with type MB_OK.
    EXPECT_EQ(boxes[1].type, MB_OK);
    platform::clear_message_boxes();
}

TEST(PrinterDriverDirectoryTest, HonoursTheByteSizeOfTheBuffer) {
    char16_t buffer[260];
    DWORD needed = 0;
    // With no directory configured, the call fails even when the buffer is large enough.
    platform::set_printer_driver_directory(std::nullopt);
    EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer),
                                            sizeof buffer, &needed));
    platform::set_printer_driver_directory(u"/spool/drivers/x64");
    // Level 2 is refused; only level 1 is served.
    EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 2, reinterpret_cast<BYTE*>(buffer),
                                            sizeof buffer, &needed));
    // The buffer size counts bytes. The 18 characters plus the terminator take 19 two-byte units,
    // so 38 bytes are needed and 10 are too few.
    EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer),
                                            10, &needed));
    EXPECT_EQ(needed, 38u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer, &needed));
    EXPECT_EQ(std::u16string(buffer), u"/spool/drivers/x64");
    platform::set_printer_driver_directory(std::nullopt);
}

TEST(OsVersionTest, ReportsTheConfiguredVersion) {
    OSVERSIONINFOW info{};
    // A zero dwOSVersionInfoSize makes the call fail before any version is given.
    EXPECT_FALSE(GetVersionExW(&info));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwPlatformId, 2u);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    platform::set_os_version(2, 4, 0);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    // A forced failure overrides the configured version. Both settings are put back so the default
    // 2, 6, 1 holds for later tests.
    platform::set_os_version_fails(true);
    EXPECT_FALSE(GetVersionExW(&info));
    platform::set_os_version_fails(false);
    platform::set_os_version(2, 6, 1);
}

TEST(ComputerNameTest, FitsNamesOfFifteenCharactersIntoSixteenAndRefusesLongerOnes) {
    char16_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // Fifteen characters plus the terminator fill the sixteen-unit buffer exactly. On success,
    // size reports the length without the terminator.
    platform::set_computer_name(u"FIFTEEN-CHARS-1");
    ASSERT_TRUE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"FIFTEEN-CHARS-1");
    EXPECT_EQ(size, 15u);

    std::fill(std::begin(buffer), std::end(buffer), u'x');
    size = MAX_COMPUTERNAME_LENGTH + 1;
    platform::set_computer_name(u"SIXTEEN-CHARS-12");
    // Sixteen characters need 17 units. The call fails, sets size to that need and leaves the
    // buffer as the 'x' fill left it.
    EXPECT_FALSE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, 17u);
    EXPECT_EQ(buffer[0], u'x');

    // With no name configured, the machine's host name is used. A zero size fails and reports the
    // size needed.
    platform::set_computer_name(std::nullopt);
    size = 0;
    EXPECT_FALSE(GetComputerNameW(nullptr, &size));
    EXPECT_GT(size, 1u) << "the machine's own host name";
}

// Reads the Translation value of a file's version resource as 4-byte entries. A size of 0, as for
// a missing file, or any failing step gives an empty list.
std::vector<std::uint32_t> translations_of(const std::u16string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) {
        return {};
    }
    std::vector<BYTE> block(size);
    void* value = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(path.c_str(), handle, size, block.data()) ||
        !VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length)) {
        return {};
    }
    // length counts bytes, so each 4 bytes make one entry.
    std::vector<std::uint32_t> entries(length / 4);
    std::memcpy(entries.data(), value, entries.size() * 4);
    return entries;
}

TEST(VersionInfoTest, GivesTheTranslationsOfExistingFiles) {
    const test_support::TempFolder folder;
    const std::u16string file = test_support::wide_path(folder.path());
    // Each configured pair is packed with its first value in the low 16 bits, so {0x0409, 0x04B0}
    // reads as 0x04B00409.
    EXPECT_EQ(translations_of(file), std::vector<std::uint32_t>{0x04B00409});
    EXPECT_TRUE(translations_of(file + u"/missing").empty());
    platform::set_version_translations({{0x0409, 0x04B0}, {0x0411, 0x04E4}});
    EXPECT_EQ(translations_of(file), (std::vector<std::uint32_t>{0x04B00409, 0x04E40411}));
    platform::set_version_query_fails(true);
    EXPECT_TRUE(translations_of(file).empty());
    // reset_version_info clears the query fault before the missing-resource fault is tried, and
    // clears everything again at the end.
    platform::reset_version_info();
    platform::set_version_info_missing(true);
    EXPECT_TRUE(translations_of(file).empty());
    platform::reset_version_info();
}

} // namespace
