/*
 * Holds the fixed table of escape commands this decoder knows: each one's characters, value range
 * and whether data follows it. It also offers lookup by those characters and the written form that
 * error messages use.
 */
#include "tools/jobcheck/decoder/escape_commands.h"

#include <array>
#include <cstdint>
#include <limits>

namespace jobcheck {

namespace {

// These bounds are held as int64 so the table's 32-bit limits sit beside wider values such as
// those read from the stream.
constexpr std::int64_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t i32_min = std::numeric_limits<std::int32_t>::min();

// Counts and lengths are 32-bit numbers on the writing side, so no value of a
// well-formed job lies outside the 32-bit range.
constexpr std::array<CommandDefinition, 18> commands{{
    {'%', 0, 'X', CommandKind::universal_exit, true, -12345, -12345, false, "universal exit"},
    {'%', 0, 'A', CommandKind::enter_language, true, 0, 0, false, "enter the raster language"},
    {0, 0, 'E', CommandKind::reset, false, 0, 0, false, "reset"},
    {'$', 'b', 'W', CommandKind::table_block, true, 1, i32_max, true, "table block"},
    {'&', 'a', 'N', CommandKind::no_negative_motion, true, 1, 1, false, "no negative motion"},
    {'*', 'v', 'W', CommandKind::configure_image_data, true, 6, 10, true, "configure image data"},
    {'*', 't', 'R', CommandKind::resolution, true, 1, i32_max, false, "resolution"},
    {'$', 'r', 'X', CommandKind::resolution_x, true, 1, i32_max, false, "x resolution"},
    {'$', 'r', 'Y', CommandKind::resolution_y, true, 1, i32_max, false, "y resolution"},
    {'*', 'p', 'X', CommandKind::cursor_x, true, i32_min, i32_max, false, "cursor x"},
    {'*', 'p', 'Y', CommandKind::cursor_y, true, i32_min, i32_max, false, "cursor y"},
    {'*', 'r', 'A', CommandKind::raster_start, true, 1, 1, false, "raster start"},
    {'*', 'b', 'M', CommandKind::compression, true, 2, 2, false, "compression method"},
    {'*', 'b', 'Y', CommandKind::skip_rows, true, 1, i32_max, false, "skip rows"},
    {'*', 'b', 'V', CommandKind::plane, true, 0, i32_max, true, "row plane"},
    {'*', 'b', 'W', CommandKind::row, true, 0, i32_max, true, "row"},
    {'*', 'r', 'C', CommandKind::raster_end, false, 0, 0, false, "raster end"},
    {'$', 0, 'E', CommandKind::page_end, false, 0, 0, false, "page end"},
}};

} // namespace

// A linear search on the exact prefix, group and parameter. The reader upper-cases a combining
// parameter before calling, and two-character escapes pass 0 for prefix and group, as the reset
// entry has.
const CommandDefinition* find_command(char prefix, char group, char parameter) {
    for (const CommandDefinition& definition : commands) {
        if (definition.prefix == prefix && definition.group == group &&
            definition.parameter == parameter) {
            return &definition;
        }
    }
    return nullptr;
}

// A two-character escape is printed with a space, as in ESC E. Other commands join prefix, group,
// value and parameter: the table block with value text 12 gives ESC$b12W, and with empty text
// gives ESC$b#W.
std::string command_text(const CommandDefinition& definition, const std::string& value_text) {
    if (definition.prefix == 0) {
        return std::string("ESC ") + definition.parameter;
    }
    std::string text = "ESC";
    text += definition.prefix;
    if (definition.group != 0) {
        text += definition.group;
    }
    if (definition.takes_value) {
        text += value_text.empty() ? "#" : value_text;
    }
    return text + definition.parameter;
}

} // namespace jobcheck
