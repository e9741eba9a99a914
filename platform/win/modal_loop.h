#pragma once

// The modal run of a dialog, headless: while the dialog is open its user
// acts on it once (a test's scripted user, or by default a press of the
// answer button), then a dialog still open is closed with its close box,
// and one that refuses even that ends with IDCANCEL. Nothing waits.
#include <functional>

#include "platform/windows_types.h"

namespace platform {

// Acts on the dialog as a person would (user_input.h).
using DialogUser = std::function<void(HWND dialog)>;

// Runs the dialog's user unless the dialog has already ended, and returns
// the result the dialog ended with.
INT_PTR run_modal_loop(HWND dialog);

// Test controls: the user of every modal dialog from now on (empty: the
// default user), and the button (IDOK or IDCANCEL) the default user presses.
void set_dialog_user(DialogUser user);
void set_dialog_answer(int button) noexcept;

} // namespace platform
