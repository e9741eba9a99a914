// gen_lang <source root> <output dir> <letter>:<code page>...
//
// Reads resources/<letter>/ of every build given, checks each on its own and
// against the first build (the reference), and only when all is well writes
// lang_<letter>_tables.cpp and lang_<letter>_dialogs.cpp for each into the
// output directory. Every problem
// is reported on the standard error stream, and the exit status is 1.

#include "tools/gen_lang/cross_checks.h"
#include "tools/gen_lang/diagnostics.h"
#include "tools/gen_lang/emit_dialogs.h"
#include "tools/gen_lang/emit_tables.h"
#include "tools/gen_lang/language_source.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// One parsed <letter>:<code page> command-line argument.
struct BuildArgument {
    char letter;
    unsigned code_page;
};

// Accepts a lowercase letter, a colon and a decimal number with nothing after it. For example,
// "e:1252" gives {'e', 1252}. "e:" fails the size check, "E:1252" fails the letter range, and
// "e:12x" fails because from_chars stops before the end.
std::optional<BuildArgument> parse_build(const std::string& argument) {
    if (argument.size() < 3 || argument[1] != ':' || argument[0] < 'a' || argument[0] > 'z') {
        return std::nullopt;
    }
    unsigned code_page = 0;
    const char* end = argument.data() + argument.size();
    const auto [stop, error] = std::from_chars(argument.data() + 2, end, code_page);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return BuildArgument{argument[0], code_page};
}

// The stream is binary so the emitted bytes are written without newline translation. Success is
// judged from the stream state after the flush, so an open or write failure shows up as false.
bool write_file(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char** argv) {
    // Fewer than one build argument is a usage error with status 2, distinct from status 1 for
    // source problems.
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: gen_lang <source root> <output dir> <letter>:<code page>...\n");
        return 2;
    }
    const std::string source_root = argv[1];
    const std::string output_dir = argv[2];
    gen_lang::Diagnostics diagnostics;
    std::vector<gen_lang::LanguageSource> sources;
    // A malformed build argument stops the run with status 2 at once. Otherwise every build is
    // loaded, even after errors, so that all problems are collected into the one Diagnostics.
    for (int index = 3; index < argc; ++index) {
        const std::optional<BuildArgument> build = parse_build(argv[index]);
        if (!build) {
            std::fprintf(stderr, "gen_lang: \"%s\" is not <letter>:<code page>\n", argv[index]);
            return 2;
        }
        sources.push_back(gen_lang::load_language_source(
            source_root + "/" + build->letter, build->letter, build->code_page, diagnostics));
    }
    // The first build is the reference for every other one; with a single build no cross check
    // runs.
    for (std::size_t index = 1; index < sources.size(); ++index) {
        gen_lang::check_against_reference(sources.front(), sources[index], diagnostics);
    }
    // An error in any build means no file is written for any build.
    if (!diagnostics.ok()) {
        for (const std::string& error : diagnostics.errors()) {
            std::fprintf(stderr, "gen_lang: %s\n", error.c_str());
        }
        return 1;
    }
    // A write failure stops with status 1, but files already written for earlier builds stay in
    // the output directory.
    for (const gen_lang::LanguageSource& source : sources) {
        const std::string stem = output_dir + "/lang_" + source.letter;
        for (const auto& [path, content] :
             {std::pair{stem + "_tables.cpp", gen_lang::emit_language_tables(source)},
              std::pair{stem + "_dialogs.cpp", gen_lang::emit_dialog_templates(source)}}) {
            if (!write_file(path, content)) {
                std::fprintf(stderr, "gen_lang: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
