#pragma once

// Dialog templates as a module's resources carry them: the dialog's size,
// caption and font, and its controls with class, style, id, text and
// position (dialog units). Texts are 8-bit in the template's code page and
// become UTF-16 when a window is made from the template.
//
// A module serves its templates through an exported function under
// dialog_template_symbol; the program itself (a test standing in for a
// plug-in module) registers one with set_program_dialog_templates.
#include <cstddef>

#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

struct DialogItemTemplate {
    const char16_t* window_class;
    DWORD style;
    int id;
    const char* text;
    short x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    const char* face_name;
    WORD point_size;
    short cx, cy;
    unsigned code_page;
    const DialogItemTemplate* items;
    std::size_t item_count;
};

namespace platform {

inline constexpr const char* dialog_template_symbol = "rstdv_dialog_template";
// The template with this id, or null when the module has none.
using DialogTemplateFunction = const DialogTemplate* (*)(unsigned id);

// The template of the module (null: the program itself), or null.
const DialogTemplate* find_dialog_template(HINSTANCE module, UINT id) noexcept;

// The program's own templates; null takes them away again.
void set_program_dialog_templates(DialogTemplateFunction templates) noexcept;

} // namespace platform
