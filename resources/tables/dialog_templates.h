#pragma once

// The dialog templates of each language build, generated from the build's
// dialogs.tsv and dialog_controls.tsv into namespace lang_<letter>: the same
// controls in every build, with the build's texts (in its code page) and
// positions.
#include <cstddef>
#include <iterator>

#include "platform/win/dialog_template.h"

struct DialogTemplates {
    const DialogTemplate* templates;
    std::size_t count;

    // The template with the id, or null.
    const DialogTemplate* find(UINT id) const noexcept {
        for (std::size_t index = 0; index < count; ++index) {
            if (templates[index].id == id) {
                return &templates[index];
            }
        }
        return nullptr;
    }
};

namespace lang_f {
extern const DialogTemplates dialog_templates;
} // namespace lang_f
namespace lang_s {
extern const DialogTemplates dialog_templates;
} // namespace lang_s
namespace lang_i {
extern const DialogTemplates dialog_templates;
} // namespace lang_i
namespace lang_e {
extern const DialogTemplates dialog_templates;
} // namespace lang_e
namespace lang_c {
extern const DialogTemplates dialog_templates;
} // namespace lang_c
namespace lang_k {
extern const DialogTemplates dialog_templates;
} // namespace lang_k
namespace lang_j {
extern const DialogTemplates dialog_templates;
} // namespace lang_j
