#pragma once

// Text as a CAD host plots it: each character a few strokes, drawn as lines.
// A character cell is 4 units wide and 6 high, with 2 units between cells;
// the strokes cover digits, upper-case letters (lower case is drawn as
// upper), space, '-', '.' and '/'. Other characters are left blank.
#include <string_view>

#include "tools/hostsim/plot_drawing.h"

namespace plot {

// The text with the bottom left of its first cell at (x, y), cells `height`
// pixels high, strokes `width` pixels wide. The text's width in pixels is
// text_width(text, height).
void draw_text(const hostsim::PlotDrawing& drawing, std::string_view text, int x, int y, int height,
               int width);
int text_width(std::string_view text, int height);

} // namespace plot
