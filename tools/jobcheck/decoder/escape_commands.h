#pragma once

#include <cstdint>
#include <string>

namespace jobcheck {

// The raster-language commands a job of this printer family may carry.
enum class CommandKind : std::uint8_t {
    universal_exit,       // ESC%-12345X
    enter_language,       // ESC%0A
    reset,                // ESC E
    table_block,          // ESC$b#W + data
    no_negative_motion,   // ESC&a1N
    configure_image_data, // ESC*v#W + data
    resolution,           // ESC*t#R
    resolution_x,         // ESC$r#X
    resolution_y,         // ESC$r#Y
    cursor_x,             // ESC*p#X
    cursor_y,             // ESC*p#Y
    raster_start,         // ESC*r1A
    compression,          // ESC*b#M
    skip_rows,            // ESC*b#Y
    plane,                // ESC*b#V + data: a plane that more planes of its row follow
    row,                  // ESC*b#W + data: the last (or only) plane of a row
    raster_end,           // ESC*rC
    page_end,             // ESC$E
};

// One command of the escape grammar: ESC, a parameterized character (0 for a
// two-character escape), an optional group character, a value field and the
// parameter character (upper case here), with the values it may take.
struct CommandDefinition {
    char prefix;
    char group;
    char parameter;
    CommandKind kind;
    bool takes_value;
    std::int64_t min_value;
    std::int64_t max_value;
    bool carries_data; // the value counts the binary bytes that follow
    const char* name;
};

// The command of the given characters, or null for a command this printer
// family does not know.
const CommandDefinition* find_command(char prefix, char group, char parameter);

// The command as written in the stream, "ESC*b12W"; '#' stands for the value
// when value_text is empty.
std::string command_text(const CommandDefinition& definition, const std::string& value_text);

} // namespace jobcheck
