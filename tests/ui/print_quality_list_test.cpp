// The print quality list: rows of the dialog's quality tables at its x
// resolution, the quality selection behind the list, the default quality and
// the list left empty when nothing is printable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "media_database/clip3_queries.h"
#include "shared/quality_table_builder.h"
#include "tests/ui/list_builder_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace list_fixture;
using dialog_driver::DialogDriver;
using Selection = std::vector<std::pair<int, int>>;

// Flags of every entry except medium 701's, which adds 0x100; with it the tests expect the first
// level of mode 4 (Highest) listed instead of level 8 (High).
constexpr std::uint32_t colour_flags = 1 | 8;
// Resolution codes of a Level: at 300 dpi the tests expect only code-1 levels listed, at 600 dpi
// only the code-2 one; medium 702 has only codes 3 and 0.
constexpr std::uint16_t at_300 = 1;
constexpr std::uint16_t at_600 = 2;

// Installs one media database for its tests and builds a medium's quality list through a scripted
// dialog, then reads back what was shown.
class PrintQualityListTest : public ListBuilderTest {
  protected:
    void SetUp() override {
        // Levels 1 and 8 of mode 4 at 300 dpi, level 2 of mode 2 at 600 dpi,
        // level 1 of mode 1 at 300 dpi; the default print mode 1.
        const auto levels = {Level{4, 1, at_300}, Level{4, 8, at_300}, Level{2, 2, at_600},
                             Level{1, 1, at_300}};
        // Medium 703 has the same levels as 700 but under an entry whose first value is 4, and the
        // empty-list test expects nothing listed for it at 300 dpi.
        install(database_of({
            with_entries(medium(700, "High"), {entry(2, colour_flags, levels, 1)}),
            with_entries(medium(701, "Highest"), {entry(2, colour_flags | 0x100, levels, 1)}),
            with_entries(medium(702, "Nothing at 300 or 600"),
                         {entry(2, colour_flags, {Level{4, 1, 3}, Level{2, 4, 0}}, 4)}),
            with_entries(medium(703, "Image only"), {entry(4, colour_flags, levels, 2)}),
        }));
    }

    // Sets both axes of the resolution and fills the media list, then the medium's quality list;
    // it reads back the control and its label, and any message box fails the test.
    ShownList qualities(BuilderHarness& dialog, std::uint16_t medium, float dpi,
                        std::int32_t opt_mode = 2) {
        dialog.m_dpi = {dpi, dpi};
        ShownList listed;
        run(
            dialog,
            [&](BuilderHarness& d) {
                d.FillMediaTypeList(d.NotInstalledMessage());
                d.m_clip_id = medium;
                d.m_clip_opt_mode = opt_mode;
                // Past the listed rows the selection keeps what it holds.
                g_DialogQualityTables.QualitySelectionTable.fill({9, 9});
                listed.result = d.FillPrintQualityList(d.NotInstalledMessage());
            },
            [&](DialogDriver& driver) {
                look_at(driver, IDC_PRINT_QUALITY, IDC_PRINT_QUALITY_LABEL, listed);
            });
        EXPECT_TRUE(platform::message_boxes().empty());
        return listed;
    }

    // The global selection table as (mode, level) pairs, in table order; the cases expect three
    // entries, with those past the listed rows still holding (9, 9).
    static Selection selection() {
        Selection entries;
        for (const QualitySelection& entry : g_DialogQualityTables.QualitySelectionTable) {
            entries.emplace_back(entry.mode, entry.level);
        }
        return entries;
    }
};

// Medium 700 at 300 dpi lists (4, 8) as High and (1, 1) as Draft, so the default print mode 1 is
// row 1; at 600 dpi only (2, 2) is listed and the default is row 0; 300.75 dpi lists as 300 does.
TEST_F(PrintQualityListTest, RowsAtTheResolutionWithTheirSelection) {
    struct Case {
        std::uint16_t medium;
        float dpi;
        std::vector<std::u16string> names;
        Selection selection;
        std::int32_t default_index;
    };
    for (const Case& c : {
             Case{700, 300, {u"High", u"Draft"}, {{4, 8}, {1, 1}, {9, 9}}, 1},
             Case{701, 300, {u"Highest", u"Standard"}, {{4, 1}, {1, 1}, {9, 9}}, 1},
             Case{700, 600, {u"Standard"}, {{2, 2}, {9, 9}, {9, 9}}, 0},
             Case{700, 300.75f, {u"High", u"Draft"}, {{4, 8}, {1, 1}, {9, 9}}, 1},
         }) {
        SCOPED_TRACE(testing::Message() << c.medium << " at " << c.dpi);
        BuilderHarness dialog;
        // A value no case expects, so each case shows it overwritten.
        dialog.m_print_qua_default = 5;
        const ShownList listed = qualities(dialog, c.medium, c.dpi);
        EXPECT_EQ(listed.names, c.names);
        EXPECT_EQ(listed.result, static_cast<std::int32_t>(c.names.size()));
        EXPECT_TRUE(listed.enabled);
        EXPECT_EQ(selection(), c.selection);
        EXPECT_EQ(dialog.m_print_qua_default, c.default_index);
    }
}

TEST_F(PrintQualityListTest, NothingPrintableLeavesTheListEmptyAndTheValuesZero) {
    struct Case {
        std::uint16_t medium;
        float dpi;
        std::int32_t opt_mode;
    };
    // The tests expect NaN, the infinities and the float extremes to list nothing, unlike 300.75.
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // No level at 300 or 600 dpi; a resolution of neither, or none that is a
    // whole number; no priority to select.
    for (const Case& c : {Case{702, 300, 2}, Case{700, 1200, 2}, Case{700, std::nanf(""), 2},
                          Case{700, infinity, 2}, Case{700, -infinity, 2},
                          Case{700, std::numeric_limits<float>::max(), 2},
                          Case{700, std::numeric_limits<float>::lowest(), 2}, Case{703, 300, 2},
                          Case{700, 300, 0}}) {
        SCOPED_TRACE(testing::Message() << c.medium << " at " << c.dpi << ", " << c.opt_mode);
        BuilderHarness dialog;
        dialog.m_clip_print_method = 4;
        dialog.m_clip_res = 8;
        const ShownList listed = qualities(dialog, c.medium, c.dpi, c.opt_mode);
        EXPECT_EQ(listed.result, -1);
        EXPECT_TRUE(listed.names.empty());
        EXPECT_FALSE(listed.enabled);
        EXPECT_FALSE(listed.label_enabled);
        EXPECT_EQ(dialog.m_clip_print_method, 0);
        EXPECT_EQ(dialog.m_clip_res, 0);
        // Unlike a filled list, the empty fill zeroes every entry, including those past the list.
        EXPECT_EQ(selection(), (Selection{{0, 0}, {0, 0}, {0, 0}}));
    }
}

TEST_F(PrintQualityListTest, StoredQualityIsKeptWhereItsIndexHasItsMode) {
    struct Case {
        std::int32_t quality;
        std::int32_t method;
        std::int32_t keep;
    };
    // At medium 700 and 300 dpi the selection is (4, 8), (1, 1), (9, 9); the quality is kept for
    // method 1 with quality 0 or 2, but not with quality 1, and not for method 4.
    for (const Case& c : {Case{1, 1, 0}, Case{0, 4, 0}, Case{0, 1, 1}, Case{2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.quality << ", " << c.method);
        BuilderHarness dialog;
        dialog.m_print_quality = c.quality;
        dialog.m_clip_print_method = c.method;
        qualities(dialog, 700, 300);
        EXPECT_EQ(dialog.m_keep_print_quality, c.keep);
    }
}

TEST_F(PrintQualityListTest, TheDialogsTablesAreNotTheDevicesTables) {
    QualityTables device = starting_quality_tables(*language_build().tables);
    clear_quality_modes(device);
    BuilderHarness dialog;
    qualities(dialog, 700, 600);
    EXPECT_EQ(g_DialogQualityTables.QualityTableHigh[1].mode, 2);
    EXPECT_EQ(device.QualityTableHigh[1].mode, 0) << "the dialog's rebuild leaves them alone";

    // Builds the device's tables straight from the database file, for the same medium at 300 dpi,
    // after the dialog's list was built at 600 dpi.
    const OwnedMediaDatabaseImage image =
        open_media_database_at(printers.database_path("LXDB2100.CIP").string()).image;
    std::uint32_t flags = 0;
    ASSERT_NE(clip3SelectPriority(image.get(), 700, 2), 0);
    ASSERT_EQ(build_quality_tables(device, image.get(), 700, 300), 1);
    fill_quality_selection(device, flags);
    // The device gets level 8 in its first High row, while the dialog's first High row and its
    // selection keep what the 600 dpi list gave.
    EXPECT_EQ(device.QualityTableHigh[0].level, 8);
    EXPECT_EQ(g_DialogQualityTables.QualityTableHigh[0].mode, 0) << "nor the device's the dialog's";
    EXPECT_EQ(selection()[0], (std::pair{2, 2}));
}

} // namespace
