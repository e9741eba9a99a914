/*
 * Finds dialog templates through a template function: a given module's exported one, else the one
 * the program registered.
 */
#include "platform/win/dialog_template.h"

#include "platform/win/libraries.h"

namespace {

platform::DialogTemplateFunction& program_templates() {
    static platform::DialogTemplateFunction templates = nullptr;
    return templates;
}

} // namespace

namespace platform {

const DialogTemplate* find_dialog_template(HINSTANCE module, UINT id) noexcept {
    DialogTemplateFunction templates = program_templates();
    // A module lacking the export gives null here; the program's own function is not used in its
    // place.
    if (module != nullptr) {
        templates = reinterpret_cast<DialogTemplateFunction>(
            GetProcAddress(module, dialog_template_symbol));
    }
    return templates ? templates(id) : nullptr;
}

void set_program_dialog_templates(DialogTemplateFunction templates) noexcept {
    program_templates() = templates;
}

} // namespace platform
