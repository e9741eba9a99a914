// The Custom Properties dialog's buttons: Defaults, Help (and F1), and
// Settings..., which runs the Media Detailed Settings dialog.
#include <gtest/gtest.h>

#include <functional>

#include "platform/host/html_help.h"
#include "platform/win/user_input.h"
#include "platform/win/window_manager.h"
#include "tests/ui/custom_settings_fixture.h"
#include "ui/dlg_detail_setting.h"
#include "ui/resource_ids.h"

namespace {

using namespace settings_fixture;
using enum CustomKey;
using dialog_driver::DialogDriver;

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
        int opened_on; // the medium the dialog opens on: Beta, or Delta alone on P3
        Settings expected;
    };
    const Case cases[] = {
        {"colour: Color (CAD), whose colour matching stays off",
         4,
         u"P0",
         1,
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
         0,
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
         1,
         {{ClipID, alpha},
          {PriorityPicture, 1},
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
         1,
         {{ClipID, alpha},
          {PriorityPicture, 1},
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
        plot.items = with(
            stored_settings(),
            {{Paper_Kind, 1}, {ClipID, beta}, {ColorMode, 0}, {SelectedMono, 0}, {StrongColor, 1}});
        ASSERT_EQ(run_dialog(plot,
                             [&](DialogDriver& d) {
                                 EXPECT_EQ(d.selected(IDC_MEDIA_TYPE), c.opened_on);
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

// The host's main window, the owner of the dialog that opens while it is
// active; a help request that reaches it would open the host's own help.
class HostWindow {
  public:
    HostWindow()
        : m_window(CreateWindowExW(0, u"HostFrame", u"Host", WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                   nullptr, nullptr, nullptr)) {
        help_requests = 0;
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
    }
    ~HostWindow() { DestroyWindow(m_window); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    static inline int help_requests = 0;

  private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_HELP) {
            ++help_requests;
            return TRUE;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND m_window;
};

TEST_F(CustomSettingsTest, HelpOpensTheDialogsTopicAndF1DoesNothing) {
    const HostWindow host;
    ASSERT_EQ(run_dialog({},
                         [](DialogDriver& d) {
                             d.press_f1();
                             EXPECT_TRUE(platform::help_requests().empty());
                             d.click(IDC_HELP);
                             d.press_f1();
                             d.press_escape();
                         }),
              IDCANCEL);
    EXPECT_EQ(HostWindow::help_requests, 0) << "F1 reached the host";
    ASSERT_EQ(platform::help_requests().size(), 1u);
    EXPECT_EQ(platform::help_requests()[0].help_file, u"drv_hq4e.chm");
    EXPECT_EQ(platform::help_requests()[0].topic, u"html/HLT010000100");
    EXPECT_EQ(platform::help_requests()[0].data, 0u);
}

// Clicks a check box that no person can reach (the scripted user refuses
// hidden and disabled controls).
void click_hidden(DialogDriver& d, int id) {
    const HWND box = GetDlgItem(d.window(), id);
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(d.visible(id));
    platform::user_input::click(box);
}

// The detail dialog gets the six settings and gives them back on its OK
// only, each into its own setting. Every value differs between what is
// stored (which the dialog must show), what the dialog's exchange values
// held before (an earlier run's), and what the user makes of it on OK (each
// of the six changed), so that a copy that is left out, in or back, shows;
// the stored values differ from one another, and so do the returned ones,
// so that two crossed settings show as well.
TEST_F(CustomSettingsTest, SettingsTakesTheDetailsBackOnlyOnOK) {
    const Settings stored = {{PaperHeadEdge, 1}, {HeadAdjust, 0}, {SaftyLead, 2},
                             {CutSpeed, 3},      {DryScan, 4},    {DryPage, 5}};
    struct Case {
        const char* name;
        std::function<void(DialogDriver&)> act;
        Settings expected;
    };
    const Case cases[] = {
        {"OK, every detail changed",
         [](DialogDriver& d) {
             // The two flags' check boxes are hidden, so no person can
             // click them: they are clicked as the window manager would,
             // which runs the dialog's own handlers.
             click_hidden(d, IDC_PAPER_HEAD_EDGE);
             click_hidden(d, IDC_HEAD_ADJUST);
             EXPECT_FALSE(d.checked(IDC_PAPER_HEAD_EDGE));
             EXPECT_TRUE(d.checked(IDC_HEAD_ADJUST));
             d.select(IDC_SAFTY_LEAD, 1);
             d.select(IDC_CUT_SPEED, 2);
             d.select(IDC_DRY_SCAN, 6);
             d.select(IDC_DRY_PAGE, 8);
             d.click(IDOK);
         },
         {{PaperHeadEdge, 0},
          {HeadAdjust, 1},
          {SaftyLead, 1},
          {CutSpeed, 2},
          {DryScan, 6},
          {DryPage, 8}}},
        {"Defaults, then OK",
         [](DialogDriver& d) {
             d.select(IDC_DRY_PAGE, 6);
             d.click(IDC_DETAIL_DEFAULTS);
             d.select(IDC_SAFTY_LEAD, 1);
             d.click(IDOK);
         },
         {{PaperHeadEdge, 0},
          {HeadAdjust, 0},
          {SaftyLead, 1},
          {CutSpeed, 0},
          {DryScan, 0},
          {DryPage, 0}}},
        {"Cancel",
         [](DialogDriver& d) {
             d.select(IDC_DRY_SCAN, 6);
             d.click(IDC_DETAIL_DEFAULTS);
             d.click(IDCANCEL);
         },
         stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier run of the detail dialog left in its exchange
        // values: none of the stored ones.
        g_DetailPaperHeadEdge = 0;
        g_DetailHeadAdjust = 1;
        g_DetailSaftyLead = 0;
        g_DetailCutSpeed = 1;
        g_DetailDryScan = 2;
        g_DetailDryPage = 3;
        user.push(IDD_DETAIL_SETTING, [&](DialogDriver& d) {
            EXPECT_TRUE(d.checked(IDC_PAPER_HEAD_EDGE));
            EXPECT_FALSE(d.checked(IDC_HEAD_ADJUST));
            EXPECT_EQ(d.selected(IDC_SAFTY_LEAD), 2);
            EXPECT_EQ(d.selected(IDC_CUT_SPEED), 3);
            EXPECT_EQ(d.selected(IDC_DRY_SCAN), 4);
            EXPECT_EQ(d.selected(IDC_DRY_PAGE), 5);
            c.act(d);
        });
        Plot plot;
        plot.items = with(stored_settings(), stored);
        ASSERT_EQ(run_dialog(plot,
                             [](DialogDriver& d) {
                                 d.click(IDC_SETTINGS);
                                 d.click(IDOK);
                             }),
                  IDOK);
        for (const auto& [key, value] : with(detail_settings(), c.expected)) {
            EXPECT_EQ(written.at(key), value) << "key " << static_cast<int>(key);
        }
        EXPECT_EQ(user.dialogs_run().back(), IDD_DETAIL_SETTING);
    }
}

} // namespace
