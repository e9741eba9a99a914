/*
 * Checks the per-language build descriptors and the data files each build ships. The descriptor
 * list must give seven builds in a fixed order, with their letters, database languages, ANSI code
 * pages and missing-library texts. For each build in language_builds::all(), LanguageBuildDataTest
 * checks three things: the resource library holds the listed strings, the .DRC description file
 * declares the nodes the driver reads, and every media size name maps back to its own keyword.
 * media_name reads a single localised name straight from a build's description file, for the fixed
 * checks at the end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/description/description_file.h"
#include "platform/text/utf.h"
#include "platform/win/libraries.h"
#include "shared/language_tables.h"
#include "shared/table_lookup.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

using test_support::wide_path;

TEST(LanguageBuildDescriptorTest, TellsTheBuildsApart) {
    std::u16string letters;
    std::string languages;
    std::vector<unsigned> code_pages;
    // The expected strings below follow the order of all(), so reordering or adding a build
    // changes all three of them.
    for (const LanguageBuild* build : language_builds::all()) {
        letters += build->letter;
        languages += std::string(build->database_language) + " ";
        code_pages.push_back(build->ansi_code_page);
        // The text names a resource library built from the build's letter.
        EXPECT_EQ(std::u16string(build->dll_not_found_text),
                  u"DLL not found: rstdv" + std::u16string(1, build->letter) + u"x10Res.dll");
    }
    EXPECT_EQ(letters, u"fsieckj");
    EXPECT_EQ(languages, "FR ES IT EN SC KO JA ");
    EXPECT_EQ(code_pages, (std::vector<unsigned>{1252, 1252, 1252, 1252, 936, 949, 932}));
}

class LanguageBuildDataTest : public testing::TestWithParam<const LanguageBuild*> {
  protected:
    const LanguageBuild& build() const { return *GetParam(); }
    std::filesystem::path file(const std::string& suffix) const {
        return plugin_folder() / (plugin_stem(build()) + suffix);
    }
    // A failed load is reported with the parser's error and an empty DescriptionFile is returned,
    // so the callers' ASSERTs on missing nodes stop the test.
    platform::DescriptionFile description() const {
        std::string error;
        auto parsed = platform::DescriptionFile::load(wide_path(file(".DRC")), error);
        EXPECT_TRUE(parsed) << error;
        return parsed ? *parsed : platform::DescriptionFile();
    }
};

TEST_P(LanguageBuildDataTest, ResourceLibraryHoldsEveryMessageText) {
    const HMODULE resources = LoadLibraryW(wide_path(file("Res.dll")).c_str());
    ASSERT_NE(resources, nullptr);
    // Each listed string id must load non-empty text; 4096 is the buffer length in characters.
    for (const unsigned id : {2u, 100u, 101u, 102u, 103u, 104u, 107u, 108u, 109u, 115u, 116u}) {
        char16_t text[4096];
        EXPECT_GT(LoadStringW(resources, id, text, 4096), 0) << "id " << id;
        if (id == 2) {
            const std::u16string company(text);
            // find equal to rfind, and not npos, means the text has exactly one %s.
            EXPECT_EQ(company.find(u"%s"), company.rfind(u"%s"));
            EXPECT_NE(company.find(u"%s"), std::u16string::npos);
        }
    }
    FreeLibrary(resources);
}

TEST_P(LanguageBuildDataTest, DescriptionFileDeclaresWhatTheDriverReads) {
    const platform::DescriptionFile drc = description();
    const auto* directory = drc.find_node(u"\\DPIA_directory");
    ASSERT_NE(directory, nullptr);
    // Exactly one directory child, whose descriptor and info must both contain a '|'.
    ASSERT_EQ(directory->children.size(), 1u);
    for (const char16_t* property : {u"descriptor", u"info"}) {
        const std::u16string* text = directory->children[0].property(property);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text->find(u'|'), std::u16string::npos);
    }
    const auto* entries = drc.find_node(u"\\Resolution_Color_Memory");
    ASSERT_NE(entries, nullptr);
    std::set<int> color_systems;
    for (const auto& entry : entries->children) {
        // Entries may share a value; together they must cover exactly 0, 1 and 2.
        color_systems.insert(std::stoi(platform::to_utf8(*entry.property(u"color_system"))));
    }
    EXPECT_EQ(color_systems, (std::set<int>{0, 1, 2}));
    const auto* custom = drc.find_node(u"\\Custom_Capabilities");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->children.size(), 30u);
    for (const char16_t* key :
         {u"RASTER_IE_File_Type", u"Device_ID", u"ClipID", u"PrintQuaDefault"}) {
        EXPECT_NE(custom->child(key), nullptr) << platform::to_utf8(key);
    }
    // This key must not be declared among the custom capabilities.
    EXPECT_EQ(custom->child(u"CartrigeOpt"), nullptr);
    const auto* sizes = drc.find_node(u"\\Media_Sizes");
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->children.size(), 52u);
}

TEST_P(LanguageBuildDataTest, TablesAreTheBuildsOwn) {
    ASSERT_NE(build().tables, nullptr);
    EXPECT_EQ(char16_t(build().tables->letter), build().letter);
    EXPECT_EQ(build().tables->code_page, build().ansi_code_page);
}

// The device finds a media size's paper keyword by the prefix of its localised
// name, so every size the description file offers must reach its own keyword.
TEST_P(LanguageBuildDataTest, EveryMediaSizeNameMapsToItsKeyword) {
    const platform::DescriptionFile drc = description();
    const auto* sizes = drc.find_node(u"\\Media_Sizes");
    ASSERT_NE(sizes, nullptr);
    for (const auto& size : sizes->children) {
        const std::u16string* name = size.property(u"name");
        ASSERT_NE(name, nullptr);
        // The row is found by the prefix of the name, so a name whose prefix reaches another
        // size's row fails, because that row's keyword is not the size's node name.
        const PaperSizeRow& row = paper_size_row(build().tables->PaperSizeTable, *name);
        EXPECT_EQ(platform::to_utf8(size.name), std::string(row.paper_keyword))
            << platform::to_utf8(*name);
    }
}

// Each build runs as its own instance, named by its letter.
INSTANTIATE_TEST_SUITE_P(AllBuilds, LanguageBuildDataTest,
                         testing::ValuesIn(language_builds::all()),
                         [](const auto& info) { return std::string(1, info.param->letter); });

// The localised media size names, by the printer's paper keyword.
std::u16string media_name(const LanguageBuild& build, const char16_t* keyword) {
    // Gives "(none)" when the file fails to load or there is no name under \Media_Sizes\<keyword>,
    // so a failed lookup shows as a mismatch.
    std::string error;
    const auto drc = platform::DescriptionFile::load(
        wide_path(plugin_folder() / (plugin_stem(build) + ".DRC")), error);
    const std::u16string* name =
        drc ? drc->find_property(u"\\Media_Sizes\\" + std::u16string(keyword) + u"\\name")
            : nullptr;
    return name ? *name : u"(none)";
}

// Fixed localised names for each build, checked with the exact case of each keyword as the
// description files use it.
TEST(LanguageBuildMediaNamesTest, NamesBeginWithTheBuildsPaperSizePrefix) {
    EXPECT_EQ(media_name(language_builds::english, u"LETTER"), u"ANSI_Letter (216 x 279 mm)");
    EXPECT_EQ(media_name(language_builds::french, u"LETTER"), u"ANSI_Lettre (216 x 279 mm)");
    EXPECT_EQ(media_name(language_builds::spanish, u"LETTER"), u"ANSI_Carta (216 x 279 mm)");
    EXPECT_EQ(media_name(language_builds::spanish, u"ANSI_C"), u"ANSI_C (432 x 559 mm)");
    EXPECT_EQ(media_name(language_builds::spanish, u"POSTER_20X30"), u"Póster_20 (508 x 762 mm)");
    EXPECT_EQ(media_name(language_builds::italian, u"INCH_16x20"), u"Foto_US (406 x 508 mm)");
    EXPECT_EQ(media_name(language_builds::simplified_chinese, u"INCH_16x20"),
              u"美国照片纸 (406 x 508 mm)");
    EXPECT_EQ(media_name(language_builds::korean, u"MM_300X900"), u"포스터_300x900 (300 x 900 mm)");
    EXPECT_EQ(media_name(language_builds::japanese, u"INCH_10X15"), u"四切_ワイド (254 x 381 mm)");
    EXPECT_EQ(media_name(language_builds::japanese, u"INCH_10X12"), u"四切 (254 x 305 mm)");
    EXPECT_EQ(media_name(language_builds::japanese, u"INCH_17X24"), u"ISO_A2_ノビ (432 x 610 mm)");
}

} // namespace
