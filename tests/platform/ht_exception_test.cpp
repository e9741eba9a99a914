/*
 * Checks the HT_Error exceptions. The constructor takes a resource module, a message id, and
 * location, detail and revision texts. Severity is fixed by the class: warning 1, error 2, severe
 * error 4. A long detail is cut, the trace keeps its first 32 labels and survives a copy, and
 * what() is built from the resource library's message for the id.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/ht_exception.h"
#include "platform/win/libraries.h"
#include "tests/support/platform/temp_folder.h"

namespace {

// The library path comes from the RSTDV_PLUGIN_DIR compile definition.
const std::u16string english_resource_library =
    test_support::wide_path(std::filesystem::path(RSTDV_PLUGIN_DIR) / "rstdvex10_10Res.dll");

TEST(HtExceptionTest, CarriesItsTextsAndSeverity) {
    const HT_Error error(nullptr, 100, u"where", u"what", u"$Workfile: x $");
    EXPECT_EQ(error.get_message_id(), 100u);
    EXPECT_EQ(error.get_location(), u"where");
    EXPECT_EQ(error.get_detail(), u"what");
    EXPECT_EQ(error.get_revision(), u"$Workfile: x $");
    EXPECT_EQ(error.get_trace_count(), 0);
    EXPECT_EQ(error.severity(), 2);
    // Null texts are accepted; only the severity is checked.
    EXPECT_EQ(HT_Warning(nullptr, 107, nullptr, nullptr, nullptr).severity(), 1);
    EXPECT_EQ(HT_Severe_Error(nullptr, 102, nullptr, nullptr, nullptr).severity(), 4);
}

TEST(HtExceptionTest, CutsALongDetail) {
    const std::u16string long_detail(400, u'x');
    const HT_Error error(nullptr, 103, u"where", long_detail.c_str(), u"");
    // A 400-character detail is kept as its first 259 characters.
    EXPECT_EQ(error.get_detail(), std::u16string(259, u'x'));
}

TEST(HtExceptionTest, TraceHoldsAtMost32LabelsAndIsCopied) {
    HT_Error error(nullptr, 100, u"where", u"what", u"");
    // Forty labels cycle A to Z and then A to N. Only the first 32 are kept, so entry 31 is 'A' +
    // 31 % 26, that is "F", and later labels are dropped.
    for (int i = 0; i < 40; ++i) {
        error.add_trace(std::u16string(1, static_cast<char16_t>(u'A' + i % 26)).c_str());
    }
    EXPECT_EQ(error.get_trace_count(), 32);
    EXPECT_EQ(error.get_trace_entry(31), u"F");
    const HT_Error copy = error;
    EXPECT_EQ(copy.get_trace_count(), 32);
    EXPECT_EQ(copy.get_trace_entry(0), u"A");
}

TEST(HtExceptionTest, ExplainsItselfWithTheResourceLibrarysText) {
    const HMODULE resources = LoadLibraryW(english_resource_library.c_str());
    ASSERT_NE(resources, nullptr);
    const HT_Error error(resources, 100, u"where", u"pCF", u"");
    // what() gives the library's text for id 100, then the location and detail in brackets.
    EXPECT_STREQ(error.what(), "An object could not be created. [where: pCF]");
    // FreeLibrary still runs when the EXPECT above fails; only the ASSERT on loading returns
    // early.
    FreeLibrary(resources);
}

} // namespace
