#pragma once

#include "tools/gen_lang/diagnostics.h"
#include "tools/gen_lang/dialog_source.h"

#include <map>
#include <string>
#include <vector>

namespace gen_lang {

// A row of an 8-bit table, ready to emit: its key as the generated code
// writes it (a code, "mode, level", a media id, or a list label's name) and
// its label in the build's code page.
struct LabelRow {
    std::string where;
    std::string key;
    std::string label;
};

struct PaperRow {
    std::string where;
    std::u16string prefix;
    std::string prefix_utf8;
    std::string keyword;
};

struct TextEntry {
    std::string where;
    std::u16string text;
};

// One language build's sources: tables.tsv, papersize.tsv, texts.tsv and
// the dialog templates.
struct LanguageSource {
    char letter = 0;
    unsigned code_page = 0;
    std::map<std::string, std::vector<LabelRow>, std::less<>> tables;
    std::vector<PaperRow> paper_sizes;
    std::map<std::string, TextEntry, std::less<>> texts;
    std::vector<DialogSource> dialogs;
};

// Reads and checks one build's sources from `directory`: every table complete,
// every label converted to the code page and fitting its field with its
// terminator, paper-size prefixes in prefix order. Problems go to
// `diagnostics`, naming file, line, table and row.
LanguageSource load_language_source(const std::string& directory, char letter, unsigned code_page,
                                    Diagnostics& diagnostics);

} // namespace gen_lang
