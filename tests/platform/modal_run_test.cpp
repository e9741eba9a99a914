// Modal runs of the class-library stand-in: how a dialog ends, nested runs,
// and the scripted user's own rules.
#include <gtest/gtest-spi.h>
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

// Each test gets its own probe templates member, built before the test body and destroyed after
// it, so nothing it holds carries over from one test's dialog runs to the next.
class ModalRunTest : public testing::Test {
  protected:
    probe::Templates templates;
};

// Each case names the user's action, the value DoModal must return for it and the handler that
// must be logged after "init"; Escape and the close box both end the run as Cancel does.
TEST_F(ModalRunTest, ButtonsEscapeAndCloseBoxEndTheRun) {
    struct Case {
        const char* name;
        void (*act)(DialogDriver&);
        INT_PTR result;
        const char* handler;
    };
    // Every case runs with a fresh ScriptedUser and ProbeDialog, so the scripts and the log of one
    // case cannot leak into the next.
    for (const Case& c : {
             Case{"OK", [](DialogDriver& d) { d.click(IDOK); }, IDOK, "ok"},
             Case{"Cancel", [](DialogDriver& d) { d.click(IDCANCEL); }, IDCANCEL, "cancel"},
             Case{"Escape", [](DialogDriver& d) { d.press_escape(); }, IDCANCEL, "cancel"},
             Case{"close box", [](DialogDriver& d) { d.close_box(); }, IDCANCEL, "cancel"},
         }) {
        SCOPED_TRACE(c.name);
        dialog_test::ScriptedUser user;
        ProbeDialog dialog;
        // The script for the main template ends the dialog with the case's action; any click after
        // that must throw RefusedAction, because the dialog no longer takes input.
        user.push(probe::main_template, [&](DialogDriver& driver) {
            c.act(driver);
            EXPECT_THROW(driver.click(probe::push), RefusedAction) << "the dialog has ended";
        });
        // The return value of DoModal is the button the run ended with, and the log holds exactly
        // the init handler and the one handler of that action.
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.log, (Log{"init", c.handler}));
        EXPECT_FALSE(IsWindow(dialog.seen_window)) << "the window is gone after the run";
        EXPECT_EQ(dialog.m_list.m_hWnd, nullptr) << "and the bound controls let go of it";
    }
}

// Setting end_in_set_up makes the dialog end itself during its init, before any script would be
// taken: no dialog is recorded as run and only "init" is logged.
TEST_F(ModalRunTest, EndingInSetUpSkipsTheUser) {
    dialog_test::ScriptedUser user;
    ProbeDialog dialog;
    dialog.end_in_set_up = IDCANCEL;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(user.dialogs_run().empty());
    EXPECT_EQ(dialog.log, Log{"init"});
}

// The outer script's click on the push button runs a nested modal dialog, which takes the next
// pushed script, the one for the nested template; when that click returns, the nested run has
// ended with IDOK.
TEST_F(ModalRunTest, NestedRunTakesTheNextScriptAndReturnsToTheOuterDialog) {
    dialog_test::ScriptedUser user;
    ProbeDialog dialog;
    dialog.nested_on_push = probe::nested_template;
    user.push(probe::main_template, [&](DialogDriver& outer) {
        outer.click(probe::push);
        EXPECT_EQ(dialog.nested_result, IDOK);
        outer.click(probe::auto_check);
        outer.click(IDOK);
    });
    user.push(probe::nested_template, [](DialogDriver& nested) {
        nested.click(probe::auto_check);
        EXPECT_TRUE(nested.checked(probe::auto_check));
        nested.click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(user.dialogs_run(),
              (std::vector<UINT>{probe::main_template, probe::nested_template}));
    // "nested 1" is logged from the push handler after the nested run, and "auto 1" shows the
    // outer check box going from unchecked to checked on its first click, whatever the nested
    // script did to its own box.
    EXPECT_EQ(dialog.log, (Log{"init", "push", "nested 1", "auto 1", "ok"}))
        << "the outer box was untouched by the nested one";
}

// A script that returns without ending its dialog is reported as a nonfatal failure naming the
// template, and the run is then closed with the close box, hence IDCANCEL.
TEST_F(ModalRunTest, ScriptThatLeavesItsDialogOpenFailsTheTest) {
    ProbeDialog dialog;
    EXPECT_NONFATAL_FAILURE(
        {
            dialog_test::ScriptedUser user;
            user.push(probe::main_template,
                      [](DialogDriver& driver) { driver.click(probe::push); });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "closed with the close box";
        },
        "left dialog 900 open");
    // While a ScriptedUser exists, a dialog with no script pushed for it is itself a failure
    // rather than being answered by default.
    EXPECT_NONFATAL_FAILURE(
        {
            dialog_test::ScriptedUser user;
            ProbeDialog unscripted;
            unscripted.DoModal();
        },
        "opened without a script");
}

// With no ScriptedUser alive, each run is answered by pressing the answer button, IDOK unless
// changed.
TEST_F(ModalRunTest, WithoutScriptsTheAnswerButtonIsPressed) {
    ProbeDialog accepted;
    EXPECT_EQ(accepted.DoModal(), IDOK);
    EXPECT_EQ(accepted.log, (Log{"init", "ok"}));

    // The answer is set back to IDOK after use so that later tests start from the default answer.
    platform::set_dialog_answer(IDCANCEL);
    ProbeDialog cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.log, (Log{"init", "cancel"}));
    platform::set_dialog_answer(IDOK);

    // A template id for which there is no template gives DoModal -1 before any init, so nothing is
    // logged.
    ProbeDialog missing(4711);
    EXPECT_EQ(missing.DoModal(), -1) << "no template, no dialog";
    EXPECT_TRUE(missing.log.empty());
}

} // namespace
