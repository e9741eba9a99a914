/*
 * Checks the compiled language tables of each build against fixed rules and against the English
 * build. The parameterized fixture runs every TEST_P once per pointer in kAllLanguageTables, and
 * each instance is named by its build letter. Its helpers check two things. A fixed-size label
 * field must be terminated, non-empty, and survive a round trip through the build's code page. An
 * option table must match English in length and codes, and it must end with an empty row coded 0.
 * Two plain tests then pin down English reference texts and a Japanese label whose trail byte is
 * 0x5C.
 */
#include "platform/code_page.h"
#include "shared/language_tables.h"
#include "shared/table_lookup.h"
#include "tests/shared/all_language_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The invariants every language build must keep, checked on the compiled
// tables of all seven builds.
class LanguageTablesInvariants : public testing::TestWithParam<const LanguageTables*> {
  protected:
    // Dereferences the current parameter, one of the pointers that INSTANTIATE_TEST_SUITE_P feeds
    // in through ValuesIn.
    const LanguageTables& tables() const { return *GetParam(); }

    // A label must end inside its field and read back unchanged through the
    // build's code page, with no invalid or unmappable byte on the way.
    template <std::size_t N> void expect_label(const char (&field)[N], const std::string& what) {
        // A field filled to its last byte with no terminator yields a size of N, which the
        // ASSERT_LT below reports.
        const std::string_view label = field_text(field);
        ASSERT_LT(label.size(), N) << what << " has no terminator";
        EXPECT_FALSE(label.empty()) << what;
        // Passing the exact length means the conversion neither needs nor converts a terminator.
        const int count = static_cast<int>(label.size());
        // The capacity passed is N units, the same as the field, so a result that does not fit
        // makes the call return 0 instead of overrunning.
        char16_t wide[N];
        // MB_ERR_INVALID_CHARS makes the call fail with 0 on an invalid byte sequence instead of
        // substituting a character, and the ASSERT_GT turns that into a test failure.
        const int units = MultiByteToWideChar(tables().code_page, MB_ERR_INVALID_CHARS,
                                              label.data(), count, wide, N);
        ASSERT_GT(units, 0) << what << " is not valid in code page " << tables().code_page;
        char back[N];
        // WideCharToMultiByte sets this flag when some character had no mapping and the default
        // character was written instead. Together with the byte comparison, this proves the round
        // trip lost nothing.
        int used_default = 0;
        const int bytes = WideCharToMultiByte(tables().code_page, 0, wide, units, back, N, nullptr,
                                              &used_default);
        // On failure bytes is 0, and the resulting empty view cannot equal the label, which was
        // already checked to be non-empty.
        EXPECT_EQ(std::string_view(back, static_cast<std::size_t>(bytes)), label) << what;
        EXPECT_EQ(used_default, 0) << what;
    }

    // Every row but the last must carry a valid label and English's code for that row. The last
    // row must be the end row, with an empty label and code 0. Sizes are asserted first so that
    // indexing english stays in range.
    void expect_option_table(std::span<const OptionRow> table, std::span<const OptionRow> english,
                             const std::string& name) {
        ASSERT_EQ(table.size(), english.size()) << name;
        // The bound is written as row + 1 < size rather than row < size - 1, so an empty span
        // cannot wrap the bound around.
        for (std::size_t row = 0; row + 1 < table.size(); ++row) {
            expect_label(table[row].label, name + " row " + std::to_string(row));
            EXPECT_EQ(table[row].code, english[row].code) << name << " row " << row;
        }
        EXPECT_EQ(field_text(table.back().label), "") << name << " end row";
        EXPECT_EQ(table.back().code, 0) << name << " end row";
    }
};

// Maps each build letter to its code page. A letter missing from the map makes .at throw, which
// gtest reports as a failure of this test.
TEST_P(LanguageTablesInvariants, BuildUsesItsCodePage) {
    const std::map<char, unsigned> code_pages = {{'f', 1252}, {'s', 1252}, {'i', 1252}, {'e', 1252},
                                                 {'c', 936},  {'k', 949},  {'j', 932}};
    EXPECT_EQ(tables().code_page, code_pages.at(tables().letter));
}

// The codes are taken from English, so builds may differ only in their labels.
TEST_P(LanguageTablesInvariants, OptionTablesKeepTheirCodesAndEndRow) {
    const LanguageTables& english = english_tables();
    expect_option_table(tables().ColorMatchTable, english.ColorMatchTable, "ColorMatchTable");
    expect_option_table(tables().BrightnessTable, english.BrightnessTable, "BrightnessTable");
    expect_option_table(tables().DryPageTable, english.DryPageTable, "DryPageTable");
    expect_option_table(tables().DryScanTable, english.DryScanTable, "DryScanTable");
    expect_option_table(tables().SaftyLeadTable, english.SaftyLeadTable, "SaftyLeadTable");
    expect_option_table(tables().HeadHeightTable, english.HeadHeightTable, "HeadHeightTable");
    expect_option_table(tables().VacumePrintTable, english.VacumePrintTable, "VacumePrintTable");
    expect_option_table(tables().CutSpeedTable, english.CutSpeedTable, "CutSpeedTable");
    expect_option_table(tables().OnOffTable, english.OnOffTable, "OnOffTable");
    expect_option_table(tables().OnOffFlagTable, english.OnOffFlagTable, "OnOffFlagTable");
}

// These labels are compared byte for byte with ASCII literals, so no build may translate or reword
// them.
TEST_P(LanguageTablesInvariants, UntranslatedLabelsAreTheSameEverywhere) {
    EXPECT_EQ(field_text(tables().OnOffTable[0].label), "OFF");
    EXPECT_EQ(field_text(tables().OnOffTable[1].label), "ON");
    EXPECT_EQ(field_text(tables().OnOffFlagTable[0].label), "OFF");
    EXPECT_EQ(field_text(tables().OnOffFlagTable[1].label), "ON");
    EXPECT_EQ(field_text(tables().SaftyLeadTable[1].label), "3mm");
    EXPECT_EQ(field_text(tables().SaftyLeadTable[2].label), "20mm");
}

// For each of the three rows, both quality tables need a valid label plus the mode and level that
// English starts with. The list labels only need to be valid in the code page.
TEST_P(LanguageTablesInvariants, QualityAndListLabelsFitAndStartingModesAgree) {
    const LanguageTables& english = english_tables();
    for (std::size_t row = 0; row < kQualityRowCount; ++row) {
        // The tuples hold pointers, so the initializer list copies addresses rather than the row
        // arrays. One loop body then checks both tables.
        for (const auto& [rows, english_rows, name] :
             {std::tuple{&tables().QualityTableHigh, &english.QualityTableHigh, "High"},
              std::tuple{&tables().QualityTableHighest, &english.QualityTableHighest, "Highest"}}) {
            const std::string what =
                std::string("QualityTable") + name + " row " + std::to_string(row);
            expect_label((*rows)[row].label, what);
            EXPECT_EQ((*rows)[row].mode, (*english_rows)[row].mode) << what;
            EXPECT_EQ((*rows)[row].level, (*english_rows)[row].level) << what;
        }
    }
    const ListLabels& labels = tables().list_labels;
    expect_label(labels.image, "image");
    expect_label(labels.line_drawing_text, "line_drawing_text");
    expect_label(labels.color, "color");
    expect_label(labels.color_cad, "color_cad");
    expect_label(labels.monochrome, "monochrome");
    expect_label(labels.monochrome_bk_ink, "monochrome_bk_ink");
}

// Rows before the end row must carry ids 101, 102, … in order (row 6 has id 107) and pairwise
// distinct names. The end row carries an empty name and id 0.
TEST_P(LanguageTablesInvariants, MediaNamesHaveTheSharedIdsInOrder) {
    std::set<std::string_view> names;
    for (std::size_t row = 0; row < kMediaNameRowCount; ++row) {
        const MediaNameRow& medium = tables().MediaNameTable[row];
        const std::string what = "MediaNameTable row " + std::to_string(row);
        expect_label(medium.name, what);
        EXPECT_EQ(medium.media_id, 101 + row) << what;
        // set::insert reports false in .second when the name is already present, which flags a
        // repeat.
        EXPECT_TRUE(names.insert(field_text(medium.name)).second) << what << " repeats a name";
    }
    EXPECT_EQ(field_text(tables().MediaNameTable.back().name), "");
    EXPECT_EQ(tables().MediaNameTable.back().media_id, 0u);
}

// Prefixes are matched first row first, so no earlier prefix may begin a later one. For example,
// ISO_A2+ must precede ISO_A2, or "ISO_A2+ (…)" would stop at the ISO_A2 row. The keywords must
// equal English's as a multiset: the same keywords with the same repeat counts, in any order.
TEST_P(LanguageTablesInvariants, PaperSizesKeepTheKeywordsAndPrefixOrder) {
    const PaperSizeRows& rows = tables().PaperSizeTable;
    std::multiset<std::string_view> keywords;
    std::multiset<std::string_view> english_keywords;
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        const std::u16string_view prefix = field_text(rows[row].size_prefix);
        ASSERT_LT(prefix.size(), 64u) << "row " << row;
        EXPECT_FALSE(prefix.empty()) << "row " << row;
        expect_label(rows[row].paper_keyword, "PaperSizeTable row " + std::to_string(row));
        keywords.insert(field_text(rows[row].paper_keyword));
        english_keywords.insert(field_text(english_tables().PaperSizeTable[row].paper_keyword));
        for (std::size_t earlier = 0; earlier < row; ++earlier) {
            EXPECT_FALSE(prefix.starts_with(field_text(rows[earlier].size_prefix)))
                << "row " << row << " is shadowed by row " << earlier;
        }
    }
    EXPECT_EQ(keywords, english_keywords);
    // Rows may share a keyword, but exactly 52 distinct keywords must appear.
    EXPECT_EQ(std::set<std::string_view>(keywords.begin(), keywords.end()).size(), 52u);
    EXPECT_EQ(field_text(rows.back().size_prefix), u"");
    EXPECT_EQ(field_text(rows.back().paper_keyword), "");
}

// Gathers the eleven shared texts into one list so the test can loop over them.
std::vector<std::u16string_view> texts_of(const SharedTexts& texts) {
    return {texts.not_installed,
            texts.driver_error,
            texts.media_not_specified,
            texts.quality_not_printable,
            texts.caption_printing_failed,
            texts.caption_illegal_setting,
            texts.status_title,
            texts.status_image_processing,
            texts.status_print_pages,
            texts.status_current_page,
            texts.help_file};
}

// Matches may overlap because each search resumes one unit past the previous hit. For example,
// "%s%s" finds "%" at 0 and 2, giving 2.
std::size_t count_of(std::u16string_view text, std::u16string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_P(LanguageTablesInvariants, TextsArePresentAndTakeOneModelName) {
    for (const std::u16string_view text : texts_of(tables().texts)) {
        EXPECT_FALSE(text.empty());
        // Every % must begin a %s, so the texts take only string arguments. A "%d" would count 1
        // against 0.
        EXPECT_EQ(count_of(text, u"%"), count_of(text, u"%s"));
    }
    EXPECT_EQ(count_of(tables().texts.not_installed, u"%s"), 1u);
    EXPECT_EQ(count_of(tables().texts.driver_error, u"%s"), 1u);
    // The help file name is built from the build letter; for letter j it is drv_hq4j.chm.
    EXPECT_EQ(std::u16string(tables().texts.help_file),
              u"drv_hq4" + std::u16string(1, static_cast<char16_t>(tables().letter)) + u".chm");
}

// The name generator appends the build letter to each test name, e.g.
// AllBuilds/LanguageTablesInvariants.BuildUsesItsCodePage/j.
INSTANTIATE_TEST_SUITE_P(AllBuilds, LanguageTablesInvariants, testing::ValuesIn(kAllLanguageTables),
                         [](const testing::TestParamInfo<const LanguageTables*>& info) {
                             return std::string(1, info.param->letter);
                         });

// The English build is checked against literal texts and labels, while the other builds are
// checked only against its codes and formats.
TEST(LanguageTables, EnglishBuildCarriesTheDriversOwnTexts) {
    const LanguageTables& english = english_tables();
    EXPECT_EQ(std::u16string_view(english.texts.not_installed),
              u"The Tessaplot Printer Driver for %s is either not installed correctly or not "
              u"installed at all. Please install.");
    EXPECT_EQ(std::u16string_view(english.texts.quality_not_printable),
              u"Printing cannot be performed on the specified media size with the current "
              u"selections for resolution and the number of colors. Change the resolution or the "
              u"number of colors. ");
    EXPECT_EQ(std::u16string_view(english.texts.caption_printing_failed), u"Printing failed.");
    EXPECT_EQ(std::u16string_view(english.texts.caption_illegal_setting), u"Illegal print setting");
    EXPECT_EQ(std::u16string_view(english.texts.status_title), u"Brevik Print Status");
    EXPECT_EQ(field_text(english.DryPageTable[2].label), "30sec.");
    EXPECT_EQ(field_text(english.list_labels.monochrome_bk_ink), "Monochrome (BK ink)");
    EXPECT_EQ(field_text(english.QualityTableHighest[0].label), "Highest");
}

TEST(LanguageTables, JapaneseLabelsKeepTrailBytesThatLookLikeBackslashes) {
    // Premium bond paper's name holds a character whose second byte is 0x5C.
    const std::string_view name = field_text(lang_j::language_tables.MediaNameTable[6].name);
    // Searching for the byte pair, not 0x5C alone, ties the match to its lead byte.
    EXPECT_NE(name.find("\x94\x5C"), std::string_view::npos);
    char16_t wide[64];
    const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, name.data(),
                                          static_cast<int>(name.size()), wide, 64);
    // Decoding must yield the expected single character, which shows that the pair reached the
    // code page intact.
    EXPECT_NE(std::u16string_view(wide, static_cast<std::size_t>(units)).find(u"\u80FD"),
              std::u16string_view::npos);
}

} // namespace
