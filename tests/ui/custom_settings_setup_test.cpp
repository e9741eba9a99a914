// What the Custom Properties dialog opens with: the stored settings where
// their lists still offer them, else the fallbacks and defaults; and what OK
// writes of it.
#include <gtest/gtest.h>

#include <new>

#include "platform/host/ht_object.h"
#include "shared/clip_id.h"
#include "tests/ui/custom_settings_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace settings_fixture;
using enum CustomKey;
using dialog_driver::DialogDriver;

// The part of the written settings a case looks at.
Settings part_of(const Settings& all, const Settings& expected) {
    // Keeps only the keys of expected that were written. A missing key stays out, so the
    // comparison fails and its output shows the gap.
    Settings part;
    for (const auto& [key, value] : expected) {
        const auto found = all.find(key);
        if (found != all.end()) {
            part[key] = found->second;
        }
    }
    return part;
}

TEST_F(CustomSettingsTest, StoredChoicesReopenWhereTheirEntriesStillCarryThem) {
    // Gamma's ClipID is compared as clip_id_setting(gamma), not as the raw id.
    const std::int32_t high_id = clip_id_setting(gamma);
    struct Case {
        const char* name;
        std::int32_t depth;
        Settings stored;
        Settings reopened;
    };
    const Case cases[] = {
        {"medium, priority, quality and colour mode as stored",
         4,
         {},
         {{Paper_Kind, 0},
          {ClipID, alpha},
          {PriorityPicture, 1},
          {ClipOptMode, 2},
          {PrintQuality, 1},
          {ClipPrintMethod, 1},
          {ClipRes, 1},
          {ColorMode, 1},
          {SelectedColor, 1}}},
        {"medium index with another id",
         4,
         {{Paper_Kind, 0}, {ClipID, beta}},
         {{Paper_Kind, 0}, {ClipID, alpha}}},
        {"medium index past the list", 4, {{Paper_Kind, 7}}, {{Paper_Kind, 0}, {ClipID, alpha}}},
        {"high media id",
         4,
         {{Paper_Kind, 2},
          {ClipID, high_id},
          {PriorityPicture, 0},
          {PrintQuality, 0},
          {ClipPrintMethod, 2}},
         {{Paper_Kind, 2},
          {ClipID, high_id},
          {ClipOptMode, 2},
          {ColorMode, 0},
          {SelectedColor, 1}}},
        {"priority entry without the stored priority",
         4,
         {{ClipOptMode, 4}},
         {{PriorityPicture, 0}, {ClipOptMode, 4}, {PrintQuality, 0}, {ClipPrintMethod, 4}}},
        {"quality entry of another mode",
         4,
         {{ClipPrintMethod, 2}},
         {{PrintQuality, 0}, {ClipPrintMethod, 2}, {ClipRes, 1}, {PrintQuaDefault, 0}}},
        {"Color", 4, {{ColorMode, 0}, {SelectedColor, 0}}, {{ColorMode, 0}, {SelectedColor, 0}}},
        {"Color (CAD) stored at another index",
         4,
         {{ColorMode, 0}, {SelectedColor, 1}},
         {{ColorMode, 1}, {SelectedColor, 1}}},
        {"Monochrome",
         -4,
         {{ColorMode, 0}, {SelectedMono, 1}},
         {{ColorMode, 0}, {SelectedMono, 1}}},
        {"Monochrome (BK ink)",
         -4,
         {{ColorMode, 1}, {SelectedMono, 0}},
         {{ColorMode, 1}, {SelectedMono, 0}}},
        {"no colour modes",
         -2,
         {{ColorMode, 1}, {SelectedMono, 0}},
         {{ColorMode, 0}, {SelectedColor, 1}, {SelectedMono, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plot plot;
        plot.color_depth = c.depth;
        plot.items = with(stored_settings(), c.stored);
        // Presses OK at once, so the written values are the ones the dialog opened with.
        const Settings settings = reopened(plot);
        EXPECT_EQ(part_of(settings, c.reopened), c.reopened);
        // The stored items number 27, and OK writes all of them except Device_ID, which gives 26.
        EXPECT_EQ(settings.size(), 26u) << "every item but Device_ID";
        EXPECT_EQ(settings.count(Device_ID), 0u);
    }
}

// Without capabilities the dialog shows the fallbacks, which its lists
// correct, and leaves every stored item as it is.
TEST_F(CustomSettingsTest, WithoutCapabilitiesItShowsTheFallbacksAndKeepsTheItems) {
    Plot plot;
    plot.capabilities = false;
    ASSERT_EQ(run_dialog(plot,
                         [](DialogDriver& driver) {
                             EXPECT_EQ(driver.selected(IDC_MEDIA_TYPE), 0);
                             EXPECT_EQ(driver.selected(IDC_PRINT_PRIORITY), 0) << "Image";
                             EXPECT_EQ(driver.selected(IDC_PRINT_QUALITY), 0) << "the default";
                             // Selected Color 1 is not offered for Image: Color.
                             EXPECT_EQ(driver.items(IDC_COLOR_MODE),
                                       std::vector<std::u16string>{u"Color"});
                             EXPECT_EQ(driver.selected(IDC_COLOR_MODE), 0);
                             EXPECT_EQ(driver.selected(IDC_COLOR_MATCHING), 0) << "Perceptual";
                             EXPECT_EQ(driver.slider(IDC_BRIGHTNESS), 2);
                             EXPECT_FALSE(driver.checked(IDC_PALE_COLOR));
                             driver.click(IDOK);
                         }),
              IDOK);
    // Nothing is written, so the item values the dialog corrected for display stay as they were
    // stored.
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(stored(), stored_settings());
}

// A capability without its item shows the fallback; OK writes only the
// items there are, creates none and never writes Device_ID.
TEST_F(CustomSettingsTest, OKWritesOnlyTheItemsThereAre) {
    Plot plot;
    // Only four items exist, although every shown key has a capability.
    plot.items = {{Device_ID, 1}, {ClipID, beta}, {SelectedColor, 0}, {BrightCAD, 3}};
    ASSERT_EQ(run_dialog(plot,
                         [](DialogDriver& driver) {
                             EXPECT_EQ(driver.slider(IDC_BRIGHTNESS), 2)
                                 << "BrightColor's fallback";
                             driver.click(IDOK);
                         }),
              IDOK);
    // Writes come in item order. ClipID becomes alpha because row 0 is Alpha, and Device_ID is
    // left out.
    const std::vector<custom_data_writes::Write> expected = {
        {u"ClipID", alpha}, {u"SelectedColor", 0}, {u"BrightCAD", 3}};
    EXPECT_EQ(writes, expected);
    // The count stays 4, so OK created no items.
    EXPECT_EQ(stored().size(), 4u);
}

// A value that gets no memory fails the OK as a whole: nothing is written
// and the want of memory reaches the dialog's caller.
TEST_F(CustomSettingsTest, OKWithoutMemoryForAValueWritesNone) {
    // Fails the allocation at several positions after the script starts.
    for (const int failing : {1, 2, 26}) {
        SCOPED_TRACE(failing);
        // The bad_alloc leaves DoModal and run_dialog, so run_dialog never takes the writes; the
        // next lines take them directly.
        EXPECT_THROW(run_dialog({},
                                [failing](DialogDriver& driver) {
                                    host_allocator::fail_nth_allocation(failing);
                                    driver.click(IDOK);
                                }),
                     std::bad_alloc);
        // Faults are reset first, so the checks below can allocate.
        host_allocator::reset_faults();
        EXPECT_TRUE(custom_data_writes::take().empty());
        EXPECT_EQ(stored(), stored_settings());
    }
}

TEST_F(CustomSettingsTest, CancelWritesNothing) {
    // The unary plus turns each captureless lambda into a function pointer, which gives the
    // initializer list a single element type.
    for (const auto& close :
         {+[](DialogDriver& d) { d.click(IDCANCEL); }, +[](DialogDriver& d) { d.press_escape(); },
          +[](DialogDriver& d) { d.close_box(); }}) {
        EXPECT_EQ(run_dialog({},
                             [&](DialogDriver& driver) {
                                 // Changing the medium first leaves a pending change for the close
                                 // to drop.
                                 driver.select(IDC_MEDIA_TYPE, 1);
                                 close(driver);
                             }),
                  IDCANCEL);
        EXPECT_TRUE(writes.empty());
        EXPECT_EQ(stored(), stored_settings());
    }
}

} // namespace
