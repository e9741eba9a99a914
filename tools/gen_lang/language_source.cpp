/*
 * Loads one build's language sources from a directory into a LanguageSource: label tables, paper
 * size rows, texts and dialogs, each from its own TSV file. Every text field is checked as UTF-8
 * without control characters. 8-bit fields are converted to the build's code page and must fit a
 * byte limit that counts the terminator, while paper prefixes and texts stay UTF-16. Keys are
 * rewritten to the canonical form the generated code prints, so "007" and "7" compare equal
 * between builds. After each file, whole-file rules are checked: row counts against the schema,
 * unique keys and keywords, and the order of paper prefixes. Every problem goes to Diagnostics so
 * one run reports all of them.
 */
#include "tools/gen_lang/language_source.h"

#include "tools/gen_lang/source_file.h"
#include "tools/gen_lang/table_schema.h"
#include "tools/gen_lang/text_convert.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

namespace gen_lang {

namespace {

// The rules are those of a strict decimal parse. The int64 range lets the full uint32 range of
// media ids and the full int32 range of option codes be tested without overflow.
std::optional<std::int64_t> parse_integer(std::string_view text, std::int64_t low,
                                          std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The key as the generated code writes it; none when it is malformed.
std::optional<std::string> canonical_key(RowKind kind, const std::string& key) {
    // Examples: option "-05" becomes "-5"; quality "01,2" becomes "1, 2", both parts 0 to 0xFFFF;
    // media_name "0042" becomes "42". Quality "1, 2" itself is refused, because " 2" has a leading
    // space.
    switch (kind) {
    case RowKind::option:
        if (const auto code = parse_integer(key, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max())) {
            return std::to_string(*code);
        }
        return std::nullopt;
    case RowKind::quality: {
        const std::size_t comma = key.find(',');
        if (comma == std::string::npos) {
            return std::nullopt;
        }
        const auto mode = parse_integer(std::string_view(key).substr(0, comma), 0, 0xFFFF);
        const auto level = parse_integer(std::string_view(key).substr(comma + 1), 0, 0xFFFF);
        if (!mode || !level) {
            return std::nullopt;
        }
        return std::to_string(*mode) + ", " + std::to_string(*level);
    }
    case RowKind::list_label:
        if (std::find(kListLabelNames.begin(), kListLabelNames.end(), key) ==
            kListLabelNames.end()) {
            return std::nullopt;
        }
        return key;
    case RowKind::media_name:
        if (const auto id = parse_integer(key, 0, std::numeric_limits<std::uint32_t>::max())) {
            return std::to_string(*id);
        }
        return std::nullopt;
    }
    // Reached only for a kind value outside the four cases.
    return std::nullopt;
}

// List-label rows are named by key; other rows are named by their position among the rows accepted
// so far, for example "T row 3" for table T.
std::string row_name(const TableSchema& table, std::size_t row, const std::string& key) {
    if (table.kind == RowKind::list_label) {
        return std::string(table.name) + " " + key;
    }
    return std::string(table.name) + " row " + std::to_string(row);
}

// The text converted for an 8-bit field of `field_bytes` bytes.
std::optional<std::string> field_bytes_of(const std::string& utf8, unsigned code_page,
                                          std::size_t field_bytes, const std::string& where,
                                          const std::string& what, Diagnostics& diagnostics) {
    const std::optional<std::u16string> wide = utf8_to_utf16(utf8);
    if (!wide) {
        diagnostics.error(where, what + ": not valid UTF-8");
        return std::nullopt;
    }
    if (has_control_characters(*wide)) {
        diagnostics.error(where, what + ": contains a control character");
        return std::nullopt;
    }
    std::optional<std::string> bytes = to_code_page(*wide, code_page);
    if (!bytes) {
        diagnostics.error(where, what + ": \"" + utf8 + "\" has a character that code page " +
                                     std::to_string(code_page) + " cannot hold");
        return std::nullopt;
    }
    // The limit counts the terminator, so a 32-byte field holds at most 31 bytes. In a double-byte
    // code page a character may take two bytes, so only the converted size can decide.
    if (bytes->size() + 1 > field_bytes) {
        std::ostringstream message;
        message << what << ": \"" << utf8 << "\" takes " << bytes->size() + 1
                << " bytes with its terminator in code page " << code_page << ", the field holds "
                << field_bytes;
        diagnostics.error(where, message.str());
        return std::nullopt;
    }
    return bytes;
}

void load_tables(const std::string& path, LanguageSource& source, Diagnostics& diagnostics) {
    // Each line has three fields: table name, key and label.
    for (const SourceLine& line : read_source_file(path, 3, diagnostics)) {
        const std::string& table_name = line.fields[0];
        const auto schema =
            std::find_if(kTableSchemas.begin(), kTableSchemas.end(),
                         [&](const TableSchema& table) { return table.name == table_name; });
        if (schema == kTableSchemas.end()) {
            diagnostics.error(line.where, "unknown table \"" + table_name + "\"");
            continue;
        }
        // operator[] creates the table's row vector on first use, even when that line's key is
        // then refused.
        std::vector<LabelRow>& rows = source.tables[table_name];
        // The row number is taken before the push, and lines with a malformed key are skipped, so
        // they do not advance later row numbers. cross_checks pairs rows by this position.
        const std::string what = row_name(*schema, rows.size(), line.fields[1]);
        const std::optional<std::string> key = canonical_key(schema->kind, line.fields[1]);
        if (!key) {
            diagnostics.error(line.where, what + ": malformed key \"" + line.fields[1] + "\"");
            continue;
        }
        const std::optional<std::string> label = field_bytes_of(
            line.fields[2], source.code_page, schema->field_bytes, line.where, what, diagnostics);
        // A label that failed conversion is kept as an empty string, so the row still holds its
        // position and counts toward the row total.
        rows.push_back(LabelRow{line.where, *key, label.value_or("")});
    }
    for (const TableSchema& table : kTableSchemas) {
        const auto found = source.tables.find(table.name);
        // A table with no accepted rows counts as 0 and is reported like any short table.
        const std::size_t count = found == source.tables.end() ? 0 : found->second.size();
        if (count != table.rows) {
            diagnostics.error(path, std::string(table.name) + " has " + std::to_string(count) +
                                        " rows, expected " + std::to_string(table.rows));
        }
        // Only list-label tables are keyed by name, so only their keys must be unique within the
        // table.
        if (table.kind == RowKind::list_label && found != source.tables.end()) {
            std::set<std::string> names;
            for (const LabelRow& row : found->second) {
                if (!names.insert(row.key).second) {
                    diagnostics.error(row.where, "ListLabels " + row.key + " given twice");
                }
            }
        }
    }
}

// No prefix may begin with an earlier row's prefix: that row would take every
// name meant for the later one.
void check_prefix_order(const std::vector<PaperRow>& rows, Diagnostics& diagnostics) {
    for (std::size_t later = 0; later < rows.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            // With prefix "A" in row 0 and "A4" in row 2, row 2 is reported.
            if (rows[later].prefix.starts_with(rows[earlier].prefix)) {
                diagnostics.error(rows[later].where,
                                  "PaperSizeTable row " + std::to_string(later) + ": prefix \"" +
                                      rows[later].prefix_utf8 + "\" begins with the prefix \"" +
                                      rows[earlier].prefix_utf8 + "\" of row " +
                                      std::to_string(earlier) + ", which would take its names");
            }
        }
    }
}

void load_paper_sizes(const std::string& path, LanguageSource& source, Diagnostics& diagnostics) {
    std::set<std::string> keywords;
    // Each line has two fields: prefix and keyword.
    for (const SourceLine& line : read_source_file(path, 2, diagnostics)) {
        const std::string what = "PaperSizeTable row " + std::to_string(source.paper_sizes.size());
        const std::optional<std::u16string> prefix = utf8_to_utf16(line.fields[0]);
        if (!prefix || prefix->empty() || has_control_characters(*prefix)) {
            diagnostics.error(line.where, what + ": the prefix must be non-empty UTF-8 text");
            continue;
        }
        // The prefix limit is in UTF-16 units including the terminator, unlike keywords, which are
        // measured in code-page bytes.
        if (prefix->size() + 1 > kPaperPrefixUnits) {
            diagnostics.error(line.where,
                              what + ": prefix \"" + line.fields[0] + "\" takes " +
                                  std::to_string(prefix->size() + 1) +
                                  " UTF-16 units with its terminator, the field holds " +
                                  std::to_string(kPaperPrefixUnits));
            continue;
        }
        std::optional<std::string> keyword =
            field_bytes_of(line.fields[1], source.code_page, kPaperKeywordBytes, line.where,
                           what + " keyword", diagnostics);
        if (!keyword) {
            continue;
        }
        // Duplicates are found on the converted bytes. Empty and duplicate keywords are reported,
        // but the row is still appended.
        if (keyword->empty()) {
            diagnostics.error(line.where, what + ": empty keyword");
        } else if (!keywords.insert(*keyword).second) {
            diagnostics.error(line.where, what + ": keyword \"" + *keyword + "\" given twice");
        }
        source.paper_sizes.push_back(
            PaperRow{line.where, *prefix, line.fields[0], std::move(*keyword)});
    }
    // The expected count leaves out the table's empty last row, so the source lists
    // kPaperSizeRowCount - 1 rows.
    if (source.paper_sizes.size() != kPaperSizeRowCount - 1) {
        diagnostics.error(path, "PaperSizeTable has " + std::to_string(source.paper_sizes.size()) +
                                    " rows, expected " + std::to_string(kPaperSizeRowCount - 1) +
                                    " before its empty last row");
    }
    // The prefix order is checked over the rows that were kept, even when the count was wrong.
    check_prefix_order(source.paper_sizes, diagnostics);
}

void load_texts(const std::string& path, LanguageSource& source, Diagnostics& diagnostics) {
    for (const SourceLine& line : read_source_file(path, 2, diagnostics)) {
        const std::string& key = line.fields[0];
        if (std::find(kTextKeys.begin(), kTextKeys.end(), key) == kTextKeys.end()) {
            diagnostics.error(line.where, "unknown text \"" + key + "\"");
            continue;
        }
        const std::optional<std::u16string> text = utf8_to_utf16(line.fields[1]);
        // Texts stay UTF-16 with no length limit here and must not be empty.
        if (!text || text->empty() || has_control_characters(*text)) {
            diagnostics.error(line.where, "text " + key + ": must be non-empty UTF-8 text");
            continue;
        }
        // emplace leaves the existing entry in place, so the first line for a key wins and later
        // ones are only reported.
        if (!source.texts.emplace(key, TextEntry{line.where, *text}).second) {
            diagnostics.error(line.where, "text " + key + " given twice");
        }
    }
    // Missing texts are reported against the file, since there is no line to point at.
    for (const std::string_view key : kTextKeys) {
        if (!source.texts.contains(key)) {
            diagnostics.error(path, "text " + std::string(key) + " is missing");
        }
    }
}

} // namespace

LanguageSource load_language_source(const std::string& directory, char letter, unsigned code_page,
                                    Diagnostics& diagnostics) {
    // The code page is set before any loader runs, because the loaders read source.code_page for
    // their conversions. All four loaders run even after errors, so every file is checked in one
    // pass.
    LanguageSource source;
    source.letter = letter;
    source.code_page = code_page;
    load_tables(directory + "/tables.tsv", source, diagnostics);
    load_paper_sizes(directory + "/papersize.tsv", source, diagnostics);
    load_texts(directory + "/texts.tsv", source, diagnostics);
    source.dialogs = load_dialogs(directory, code_page, diagnostics);
    return source;
}

} // namespace gen_lang
