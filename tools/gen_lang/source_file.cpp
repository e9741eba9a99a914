/*
 * Reads a tab-separated UTF-8 source into SourceLine records. read_source_file strips a byte order
 * mark and carriage returns, skips blank and '#' lines, and hands each remaining line to
 * split_fields. Lines whose field count differs from the expected one are reported to Diagnostics
 * with their path:line position and left out.
 */
#include "tools/gen_lang/source_file.h"

#include <fstream>
#include <sstream>

namespace gen_lang {

namespace {

// Cuts at every tab, so an empty line gives one empty field. For example, "a\t\tb" gives "a", "",
// "b", and a trailing tab gives an empty last field.
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // When no tab remains, substr with npos takes the rest of the line.
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) {
            break;
        }
        start = tab + 1;
    }
    for (std::string& field : fields) {
        // Only a field of at least two characters that starts and ends with a quote loses them. A
        // lone quote, or quotes inside the text, are kept.
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
            field = field.substr(1, field.size() - 2);
        }
    }
    return fields;
}

} // namespace

std::vector<SourceLine> read_source_file(const std::string& path, std::size_t field_count,
                                         Diagnostics& diagnostics) {
    std::vector<SourceLine> lines;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        diagnostics.error(path, "cannot be read");
        return lines;
    }
    std::string line;
    // The number counts every physical line, skipped ones included, so the position in a message
    // matches the file.
    for (int number = 1; std::getline(file, line); ++number) {
        // A UTF-8 byte order mark is removed only from the first line.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        // Drops the carriage return of CRLF line ends so it does not end up in the last field.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number);
        std::vector<std::string> fields = split_fields(line);
        // A bad line is reported and skipped while reading goes on, so every bad line of the file
        // is reported in one run.
        if (fields.size() != field_count) {
            std::ostringstream message;
            message << "expected " << field_count << " tab-separated fields, found "
                    << fields.size();
            diagnostics.error(where, message.str());
            continue;
        }
        lines.push_back(SourceLine{where, std::move(fields)});
    }
    return lines;
}

} // namespace gen_lang
