#pragma once

// A scripted user for dialogs that run modally in a test. While it lives it
// is the user of every modal dialog: each dialog that opens takes the first
// script pushed for its template id, and the script drives the dialog as a
// person would, through a DialogDriver (tools/dialog_driver/dialog_driver.h),
// which refuses what no person could do. A test fails when a refused action
// goes uncaught, when a dialog opens without a script, when a script leaves
// its dialog open (the dialog is then closed with its close box), and when
// scripts are left over at the end.
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/windows_types.h"
#include "tools/dialog_driver/dialog_driver.h"

namespace dialog_test {

using Script = std::function<void(dialog_driver::DialogDriver&)>;

class ScriptedUser {
  public:
    ScriptedUser();
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // The script for the next dialog of the template.
    void push(UINT template_id, Script script);
    // The template ids of the dialogs run so far, in order.
    const std::vector<UINT>& dialogs_run() const noexcept { return m_run; }

  private:
    void act_on(HWND dialog);

    std::deque<std::pair<UINT, Script>> m_scripts;
    std::vector<UINT> m_run;
};

} // namespace dialog_test
