#pragma once

// Dialogs of the plug-in run in the test program as in a module of the
// build a test selects: the program serves that build's dialog templates,
// a scripted user drives every dialog, and the message boxes and help
// requests start afresh.
#include <gtest/gtest.h>

#include "platform/host/html_help.h"
#include "platform/win/dialog_template.h"
#include "platform/win/message_boxes.h"
#include "resources/builds/language_build.h"
#include "tests/support/plotter_model/selected_language_build.h"
#include "tests/support/ui/scripted_user.h"

class UiTest : public testing::Test {
  protected:
    UiTest() {
        platform::set_program_dialog_templates(build_dialog_template);
        platform::clear_message_boxes();
        platform::clear_help_requests();
    }
    ~UiTest() override {
        platform::set_program_dialog_templates(nullptr);
        select_language_build(language_builds::english);
    }

    dialog_test::ScriptedUser user;
};
