/*
 * Draws text as line segments from the stroke table. Each character is looked up, with case folded
 * to upper, and its stroke string is read as polylines of digit pairs in a 4 by 6 cell. The cell
 * is scaled so that its height equals the asked height. Each character advances 6 cell units, and
 * text_width uses the same advance so that callers can fit text before drawing it.
 */
#include "tools/plot/stroke_font.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace plot {

namespace {

constexpr int cell_width = 4;
constexpr int cell_height = 6;
// Two cell units of gap follow each character.
constexpr int cell_advance = cell_width + 2;

struct Glyph {
    char character;
    // Polylines separated by blanks, each a run of points written as two
    // digits x y in cell units, y upward.
    const char* strokes;
};

constexpr Glyph glyphs[] = {
    {'0', "100105163645413010 0046"},
    {'1', "142620 1030"},
    {'2', "05163645440040"},
    {'3', "0516364544334241301001 2333"},
    {'4', "30360242"},
    {'5', "4606033342413000"},
    {'6', "46160501103041423303"},
    {'7', "064610"},
    {'8', "13040516364544331302011030414233"},
    {'9', "00304145361605041343"},
    {'A', "000516364540 0343"},
    {'B', "00063645443303 3342413000"},
    {'C', "4536160501103041"},
    {'D', "00063645413000"},
    {'E', "46060040 0333"},
    {'F', "460600 0333"},
    {'G', "45361605011030414323"},
    {'H', "0006 4046 0343"},
    {'I', "1636 2620 1030"},
    {'J', "4641301001"},
    {'K', "0006 4602 1340"},
    {'L', "060040"},
    {'M', "0006234640"},
    {'N', "00064046"},
    {'O', "100105163645413010"},
    {'P', "00063645443303"},
    {'Q', "100105163645413010 2240"},
    {'R', "00063645443303 3340"},
    {'S', "453616050413334241301001"},
    {'T', "0646 2620"},
    {'U', "060110304146"},
    {'V', "062046"},
    {'W', "0610233046"},
    {'X', "0046 0640"},
    {'Y', "062346 2320"},
    {'Z', "06460040"},
    {'-', "1333"},
    {'.', "2021"},
    {'/', "0046"},
};

const char* strokes_of(char character) {
    // Lower case letters are drawn as upper case. The cast to unsigned char keeps toupper defined
    // for negative chars.
    const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    for (const Glyph& glyph : glyphs) {
        if (glyph.character == upper) {
            return glyph.strokes;
        }
    }
    // A character missing from the table draws nothing, but it still takes its cell.
    return "";
}

} // namespace

void draw_text(const hostsim::PlotDrawing& drawing, std::string_view text, int x, int y, int height,
               int width) {
    // Example: height 12 gives a scale of 2. Column '3' in cell 1 then lands at x + (1 * 6 + 3) *
    // 2 = x + 18.
    const double scale = static_cast<double>(height) / cell_height;
    const auto point = [&](int cell, char column, char row) {
        return HT_DCI_Point{x + static_cast<std::int32_t>(
                                    std::lround((cell * cell_advance + (column - '0')) * scale)),
                            y + static_cast<std::int32_t>(std::lround((row - '0') * scale)), 0};
    };
    for (std::size_t cell = 0; cell < text.size(); ++cell) {
        const std::string strokes = strokes_of(text[cell]);
        std::size_t start = 0;
        while (start < strokes.size()) {
            std::size_t end = strokes.find(' ', start);
            if (end == std::string::npos) {
                end = strokes.size();
            }
            const int c = static_cast<int>(cell);
            // Each point is joined to the next one, so a run holding a single point draws nothing.
            for (std::size_t i = start; i + 3 < end; i += 2) {
                drawing.line(point(c, strokes[i], strokes[i + 1]),
                             point(c, strokes[i + 2], strokes[i + 3]), width);
            }
            // Steps over the blank; past the last run, this moves start beyond the size and ends
            // the loop.
            start = end + 1;
        }
    }
}

int text_width(std::string_view text, int height) {
    // Without this return, the unsigned size arithmetic below would wrap around for an empty text.
    if (text.empty()) {
        return 0;
    }
    // The last character has no gap after it. Example: "AB" at height 12 gives 2 * 6 - 2 = 10
    // cells, and 10 * 12 / 6 = 20.
    const auto cells =
        static_cast<double>(text.size() * cell_advance - (cell_advance - cell_width));
    return static_cast<int>(std::lround(cells * height / cell_height));
}

} // namespace plot
