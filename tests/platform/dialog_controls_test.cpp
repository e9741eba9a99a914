// The controls of the class-library stand-in follow the documented rules of
// their Windows counterparts; only what a person does notifies the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/window_manager.h"
#include "tests/platform/probe_dialog.h"
#include "tests/support/ui/scripted_user.h"

namespace {

using dialog_driver::DialogDriver;
using dialog_driver::RefusedAction;
using probe::ProbeDialog;
using Log = std::vector<std::string>;

// The dialog, the scripted user and the templates are members, so a script lambda and the log
// checks after run see the same objects.
class DialogControlsTest : public testing::Test {
  protected:
    // Runs the probe dialog with the script, which ends it with Escape.
    void run(const dialog_test::Script& script) {
        // The script is queued for the main template before DoModal, and the scripted user plays
        // it while the dialog is up. Capturing by reference holds because DoModal returns before
        // run does. The closing Escape is why every expected log ends in "cancel".
        user.push(probe::main_template, [&](DialogDriver& driver) {
            script(driver);
            driver.press_escape();
        });
        // Escape must be what ended the dialog; a script that closed it another way would fail
        // here.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    probe::Templates templates;
    dialog_test::ScriptedUser user;
    ProbeDialog dialog;
};

TEST_F(DialogControlsTest, ListSelectionFollowsTheDocumentedRules) {
    // index goes to SetCurSel, result is what that call must return, and selected is what
    // GetCurSel must give afterwards.
    struct Case {
        int index;
        int result;
        int selected;
    };
    run([&](DialogDriver& driver) {
        CComboBox& list = dialog.m_list;
        EXPECT_EQ(list.GetCurSel(), CB_ERR) << "nothing selected at first";
        for (const char16_t* text : {u"zero", u"one", u"two"}) {
            // AddString returns the index the item landed at. Unsorted, that is 0, 1, 2, so the
            // items carry the data 100, 101 and 102.
            const int index = list.AddString(text);
            list.SetItemData(index, 100 + index);
        }
        EXPECT_EQ(driver.items(probe::list), (std::vector<std::u16string>{u"zero", u"one", u"two"}))
            << "kept in the order of adding";
        // Each bad index (3 is one past the last item, then -1 and 1000) follows a valid
        // selection. So a -1 afterwards shows that the bad index itself cleared the selection.
        for (const Case& c : {Case{1, 1, 1}, Case{3, CB_ERR, -1}, Case{2, 2, 2},
                              Case{-1, CB_ERR, -1}, Case{0, 0, 0}, Case{1000, CB_ERR, -1}}) {
            SCOPED_TRACE(c.index);
            EXPECT_EQ(list.SetCurSel(c.index), c.result);
            EXPECT_EQ(list.GetCurSel(), c.selected) << "a bad index clears the selection";
        }
        // 102 is 100 plus index 2 from the adding loop.
        EXPECT_EQ(list.GetItemData(2), 102u);
        // The item data comes back unsigned (see 102u above), so it is cast to compare with the
        // negative CB_ERR. Out-of-range indices 3 and -1 both give CB_ERR.
        EXPECT_EQ(static_cast<LRESULT>(list.GetItemData(3)), CB_ERR);
        EXPECT_EQ(static_cast<LRESULT>(list.GetItemData(-1)), CB_ERR);
        EXPECT_EQ(list.SetItemData(3, 7), CB_ERR);
        EXPECT_EQ(list.GetLBText(1), u"one");
        // Every call above came from the program, and the log still holds only "init".
        EXPECT_EQ(dialog.log, Log{"init"}) << "changes by the program never notify";

        // A person's choice logs "selchange 2". The ResetContent after it empties the list and
        // clears the selection with no further entry in the final log.
        driver.select(probe::list, 2);
        list.ResetContent();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetCurSel(), CB_ERR);
    });
    EXPECT_EQ(dialog.log, (Log{"init", "selchange 2", "cancel"}))
        << "a person's choice notifies once, after the selection moved";
}

TEST_F(DialogControlsTest, ClicksToggleOnlyAutomaticCheckBoxes) {
    run([&](DialogDriver& driver) {
        // Setting the check from the program shows on the control but adds nothing to the log.
        dialog.m_auto_check.SetCheck(BST_CHECKED);
        EXPECT_TRUE(driver.checked(probe::auto_check));
        // From checked, the first click gives "auto 0" and the second "auto 1". The plain box also
        // notifies ("plain 0") but stays unchecked, since it does not toggle itself.
        driver.click(probe::auto_check);
        driver.click(probe::auto_check);
        driver.click(probe::plain_check);
        EXPECT_FALSE(driver.checked(probe::plain_check));
        driver.click(probe::push);
    });
    EXPECT_EQ(dialog.log, (Log{"init", "auto 0", "auto 1", "plain 0", "push", "cancel"}));
}

TEST_F(DialogControlsTest, SliderPositionsStayWithinTheRange) {
    run([&](DialogDriver& driver) {
        CSliderCtrl& slider = dialog.m_slider;
        // 60 is set before the range exists; SetRange(0, 4, TRUE) then clamps it to 4.
        slider.SetPos(60);
        slider.SetRange(0, 4, TRUE);
        EXPECT_EQ(slider.GetPos(), 4) << "a new range takes the position in";
        slider.SetTicFreq(1);
        // SetPageSize returns the page size it replaces, so the first call yields the default.
        EXPECT_EQ(slider.SetPageSize(1), 20) << "Windows' default page size";
        // Positions are clamped into 0..4: -3 is kept as 0, 2 as 2 and 9 as 4.
        for (const auto& [asked, kept] : {std::pair{-3, 0}, {2, 2}, {9, 4}}) {
            slider.SetPos(asked);
            EXPECT_EQ(slider.GetPos(), kept) << asked;
        }
        // A person's move to 7 is clamped to 4 both on the control and in the logged "slider 4 4";
        // the program's SetPos calls logged nothing.
        driver.slide(probe::slider, 7);
        EXPECT_EQ(driver.slider(probe::slider), 4);
        driver.slide(probe::slider, 1);
    });
    EXPECT_EQ(dialog.log, (Log{"init", "slider 4 4", "slider 1 1", "cancel"}))
        << "only a person's move scrolls, clamped, with the slider as source";
}

TEST_F(DialogControlsTest, TemplateGivesTextsInItsCodePageAndTheControlStates) {
    run([&](DialogDriver& driver) {
        // The label's text arrives as UTF-16, converted from the template's code page. The push
        // caption keeps its ampersand as written.
        EXPECT_EQ(driver.text(probe::label), u"ページ");
        EXPECT_EQ(driver.text(probe::push), u"P&ush");
        // Visibility and enabling are separate: disabled_list is disabled yet visible.
        EXPECT_FALSE(driver.visible(probe::hidden_push));
        EXPECT_FALSE(driver.enabled(probe::disabled_list));
        EXPECT_TRUE(driver.visible(probe::disabled_list));
        EXPECT_EQ(driver.focus(), probe::list) << "set-up leaves the focus on the first tab stop";
        // The program moves the focus here; the F1 that follows asks about this control.
        dialog.GotoDlgCtrl(dialog.GetDlgItem(probe::auto_check));
        EXPECT_EQ(driver.focus(), probe::auto_check);
        driver.press_f1();
    });
    EXPECT_EQ(dialog.log, (Log{"init", "help 11", "cancel"})) << "F1 asks about the focus";
}

TEST_F(DialogControlsTest, ScriptedUserRefusesWhatNoPersonCouldDo) {
    run([&](DialogDriver& driver) {
        // Each refused action throws before reaching the dialog, so the log never gets past "init"
        // until the closing Escape.
        EXPECT_THROW(driver.click(probe::hidden_push), RefusedAction);
        EXPECT_THROW(driver.select(probe::disabled_list, 0), RefusedAction);
        EXPECT_THROW(driver.select(probe::list, 0), RefusedAction) << "the list is empty";
        EXPECT_THROW(driver.click(4711), RefusedAction) << "no such control";
        // The driver checks the control's live state, so hiding it through a plain Win32 call is
        // enough to make a click refused.
        ShowWindow(GetDlgItem(driver.window(), probe::push), SW_HIDE);
        EXPECT_THROW(driver.click(probe::push), RefusedAction);
        ShowWindow(GetDlgItem(driver.window(), probe::push), SW_SHOW);
        // A disabled slider refuses a person's slide just as a disabled list refuses a selection.
        EnableWindow(GetDlgItem(driver.window(), probe::slider), FALSE);
        EXPECT_THROW(driver.slide(probe::slider, 1), RefusedAction);
    });
    EXPECT_EQ(dialog.log, (Log{"init", "cancel"}));
}

TEST_F(DialogControlsTest, ControlsTheDialogLacksAreRefusedLoudly) {
    run([&](DialogDriver&) {
        // An id with no control throws std::logic_error rather than returning null. A bound id
        // returns the dialog's own member object.
        EXPECT_THROW(dialog.GetDlgItem(4711), std::logic_error);
        EXPECT_NE(dialog.GetDlgItem(probe::plain_check), nullptr);
        EXPECT_EQ(dialog.GetDlgItem(probe::list), &dialog.m_list) << "the bound member";
    });
}

} // namespace
