#pragma once

#include "tools/gen_lang/diagnostics.h"

#include <string>
#include <vector>

namespace gen_lang {

// One data line of a tab-separated source: its position for messages and its
// fields. A field written between double quotes loses them, which keeps a
// leading or trailing blank visible.
struct SourceLine {
    std::string where;
    std::vector<std::string> fields;
};

// Reads a UTF-8 source, skipping blank lines and lines starting with '#'.
// Each data line must have exactly `field_count` fields; a line that has not,
// or a file that cannot be read, is reported and gives no lines.
std::vector<SourceLine> read_source_file(const std::string& path, std::size_t field_count,
                                         Diagnostics& diagnostics);

} // namespace gen_lang
