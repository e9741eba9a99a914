#pragma once

#include "tools/gen_lang/diagnostics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gen_lang {

// A control of a dialog template, ready to emit: its window class and style
// from its kind and state, and its text in the build's code page.
struct DialogControl {
    std::string where;
    int id = 0;
    std::string kind;
    std::string state;
    std::u16string window_class;
    std::uint32_t style = 0;
    std::string text;
    std::array<int, 4> position{};
};

struct DialogSource {
    std::string where;
    unsigned id = 0;
    std::string caption;
    std::string face_name;
    unsigned point_size = 0;
    int width = 0;
    int height = 0;
    std::vector<DialogControl> controls;
};

// Reads one build's dialogs.tsv (template id, caption, font face, point
// size, width, height) and dialog_controls.tsv (template id, control id or
// "none", kind, state, text, "x,y,width,height"), converting every text to
// the code page. Problems go to `diagnostics`.
std::vector<DialogSource> load_dialogs(const std::string& directory, unsigned code_page,
                                       Diagnostics& diagnostics);

} // namespace gen_lang
