// The Custom Properties dialog's buttons: Defaults, Help (and F1), and
// Settings..., which runs the Media Detailed Settings dialog.
#include <gtest/gtest.h>

#include "platform/host/html_help.h"
#include "tests/ui/custom_settings_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace settings_fixture;
using enum CustomKey;
using dialog_test::DialogDriver;

// The detail settings, which Defaults leaves alone.
const Settings& detail_settings() {
    static const Settings stored = stored_settings();
    static const Settings details = {{PaperHeadEdge, stored.at(PaperHeadEdge)},
                                     {DryScan, stored.at(DryScan)},
                                     {DryPage, stored.at(DryPage)},
                                     {SaftyLead, stored.at(SaftyLead)},
                                     {CutSpeed, stored.at(CutSpeed)},
                                     {HeadAdjust, stored.at(HeadAdjust)},
                                     {HeadHeight, stored.at(HeadHeight)},
                                     {VacumePrint, stored.at(VacumePrint)}};
    return details;
}

TEST_F(CustomSettingsTest, DefaultsChooseTheFirstMediumAndItsDefaults) {
    struct Case {
        const char* name;
        std::int32_t depth;
        const char16_t* media_source;
        Settings expected;
    };
    const Case cases[] = {
        {"colour: Color (CAD), whose colour matching stays off",
         4,
         u"P0",
         {{ClipID, alpha},
          {PriorityPicture, 1},
          {ClipOptMode, 2},
          {PrintQuality, 0},
          {ClipPrintMethod, 2},
          {ColorMode, 1},
          {SelectedColor, 1},
          {ColorMatch, 2},
          {StrongColor, 0},
          {StrongCAD, 0},
          {BrightColor, 2},
          {BrightCAD, 2},
          {BrightMono, 2},
          {BrightBkink, 2}}},
        {"colour without Color (CAD): Color, matching Colorimetric",
         4,
         u"P3",
         {{ClipID, 303},
          {PriorityPicture, 0},
          {ClipOptMode, 2},
          {ColorMode, 0},
          {SelectedColor, 0},
          {ColorMatch, 1},
          {StrongColor, 0},
          {StrongCAD, 0}}},
        {"grey: Monochrome, emphasis kept",
         -4,
         u"P0",
         {{PriorityPicture, 1},
          {ColorMode, 0},
          {SelectedMono, 1},
          {ColorMatch, 2},
          {StrongColor, 1},
          {StrongCAD, 1},
          {BrightMono, 2},
          {BrightBkink, 2}}},
        {"monochrome: brightness kept",
         -2,
         u"P0",
         {{PriorityPicture, 1},
          {ColorMode, 0},
          {BrightColor, 1},
          {BrightCAD, 3},
          {BrightMono, 0},
          {BrightBkink, 4},
          {StrongColor, 1},
          {StrongCAD, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plot plot;
        plot.color_depth = c.depth;
        plot.media_source = c.media_source;
        plot.items = with(stored_settings(), {{ColorMode, 0}, {SelectedMono, 0}, {StrongColor, 1}});
        ASSERT_EQ(run_dialog(plot,
                             [](DialogDriver& d) {
                                 d.select(IDC_PRINT_PRIORITY, 0);
                                 d.click(IDC_CUSTOM_DEFAULTS);
                                 EXPECT_EQ(d.focus(), IDC_MEDIA_TYPE);
                                 EXPECT_EQ(d.selected(IDC_MEDIA_TYPE), 0);
                                 d.click(IDOK);
                             }),
                  IDOK);
        for (const auto& [key, value] : with(detail_settings(), c.expected)) {
            EXPECT_EQ(written.at(key), value) << "key " << static_cast<int>(key);
        }
        EXPECT_EQ(written.at(Paper_Kind), 0);
    }
}

TEST_F(CustomSettingsTest, HelpOpensTheDialogsTopicAndF1DoesNothing) {
    ASSERT_EQ(run_dialog({},
                         [](DialogDriver& d) {
                             d.press_f1();
                             EXPECT_TRUE(platform::help_requests().empty());
                             d.click(IDC_HELP);
                             d.press_f1();
                             d.press_escape();
                         }),
              IDCANCEL);
    ASSERT_EQ(platform::help_requests().size(), 1u);
    EXPECT_EQ(platform::help_requests()[0].help_file, u"drv_hq4e.chm");
    EXPECT_EQ(platform::help_requests()[0].topic, u"html/HLT010000100");
    EXPECT_EQ(platform::help_requests()[0].data, 0u);
}

// The detail dialog gets the settings and gives them back on its OK only.
TEST_F(CustomSettingsTest, SettingsTakesTheDetailsBackOnlyOnOK) {
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "OK" : "Cancel");
        user.push(IDD_DETAIL_SETTING, [&](DialogDriver& d) {
            EXPECT_EQ(d.selected(IDC_DRY_PAGE), stored_settings().at(DryPage));
            EXPECT_EQ(d.selected(IDC_CUT_SPEED), stored_settings().at(CutSpeed));
            d.select(IDC_DRY_PAGE, 6);
            d.click(IDC_DETAIL_DEFAULTS);
            d.select(IDC_SAFTY_LEAD, 2);
            d.click(confirmed ? IDOK : IDCANCEL);
        });
        ASSERT_EQ(run_dialog({},
                             [](DialogDriver& d) {
                                 d.click(IDC_SETTINGS);
                                 d.click(IDOK);
                             }),
                  IDOK);
        const Settings expected = confirmed
                                      ? Settings{{PaperHeadEdge, 0}, {DryScan, 0},  {DryPage, 0},
                                                 {SaftyLead, 2},     {CutSpeed, 0}, {HeadAdjust, 0}}
                                      : detail_settings();
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(written.at(key), value) << "key " << static_cast<int>(key);
        }
        EXPECT_EQ(user.dialogs_run().back(), IDD_DETAIL_SETTING);
    }
}

} // namespace
