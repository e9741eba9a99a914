/*
 * Installs act_on as the platform's dialog user on construction, and removes it on destruction
 * before reporting unused scripts. For each dialog, act_on records its template id, runs the first
 * matching script through a DialogDriver, reports what went wrong, and closes the dialog if it is
 * still open.
 */
#include "tests/support/ui/scripted_user.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win/modal_loop.h"
#include "platform/win/user_input.h"
#include "platform/win/window_manager.h"

namespace dialog_test {

ScriptedUser::ScriptedUser() {
    platform::set_dialog_user([this](HWND dialog) { act_on(dialog); });
}

ScriptedUser::~ScriptedUser() {
    platform::set_dialog_user(nullptr);
    for (const auto& [template_id, script] : m_scripts) {
        ADD_FAILURE() << "the script for dialog " << template_id << " was never used";
    }
}

void ScriptedUser::push(UINT template_id, Script script) {
    m_scripts.emplace_back(template_id, std::move(script));
}

void ScriptedUser::act_on(HWND dialog) {
    const UINT template_id = platform::dialog_template_id(dialog);
    // Recorded before the lookup, so dialogs_run lists a dialog even when no script was found for
    // it.
    m_run.push_back(template_id);
    const auto found = std::find_if(m_scripts.begin(), m_scripts.end(),
                                    [&](const auto& entry) { return entry.first == template_id; });
    if (found == m_scripts.end()) {
        ADD_FAILURE() << "dialog " << template_id << " opened without a script";
    } else {
        // The script is moved out and erased before it runs, so a dialog it opens with the same
        // template takes the next script rather than this one.
        const Script script = std::move(found->second);
        m_scripts.erase(found);
        dialog_driver::DialogDriver driver(dialog);
        try {
            script(driver);
        } catch (const dialog_driver::RefusedAction& refused) {
            ADD_FAILURE() << "refused: " << refused.what();
        }
        if (!driver.ended()) {
            ADD_FAILURE() << "the script left dialog " << template_id << " open";
        }
    }
    if (!platform::dialog_ended(dialog)) {
        platform::user_input::close_window(dialog);
    }
}

} // namespace dialog_test
