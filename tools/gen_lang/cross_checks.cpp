/*
 * Compares one build's loaded language source with the reference build's and reports each mismatch
 * to Diagnostics instead of stopping at the first. check_against_reference runs four independent
 * checks in a fixed order: label keys by row position, paper keywords as sets, printf conversions
 * of shared texts, and the ids, kinds and states of dialog controls. The checks only read both
 * sources, and every message names the other build through build_name, so letter 'J' reads "build
 * J".
 */
#include "tools/gen_lang/cross_checks.h"

#include "tools/gen_lang/table_schema.h"

#include <set>
#include <string_view>
#include <vector>

namespace gen_lang {

namespace {

std::string build_name(const LanguageSource& source) {
    return std::string("build ") + source.letter;
}

// Tables of kind list_label are skipped, and so is any table absent from either build; row counts
// are already checked while loading, so only the rows both builds share are compared.
void check_keys(const LanguageSource& reference, const LanguageSource& build,
                Diagnostics& diagnostics) {
    for (const TableSchema& table : kTableSchemas) {
        if (table.kind == RowKind::list_label) {
            continue;
        }
        const auto ours = build.tables.find(table.name);
        const auto theirs = reference.tables.find(table.name);
        if (ours == build.tables.end() || theirs == reference.tables.end()) {
            continue;
        }
        // With 5 rows in this build and 3 in the reference, only rows 0 to 2 are compared; the
        // surplus is left to the row-count check.
        const std::size_t rows = std::min(ours->second.size(), theirs->second.size());
        for (std::size_t row = 0; row < rows; ++row) {
            const LabelRow& mine = ours->second[row];
            if (mine.key != theirs->second[row].key) {
                diagnostics.error(mine.where, std::string(table.name) + " row " +
                                                  std::to_string(row) + ": key " + mine.key +
                                                  " differs from " + build_name(reference) + "'s " +
                                                  theirs->second[row].key);
            }
        }
    }
}

// Keywords are compared as sets, so row order and repeats do not matter. An extra keyword is
// reported at its row; a missing one has no row, so it is reported against the build.
void check_paper_keywords(const LanguageSource& reference, const LanguageSource& build,
                          Diagnostics& diagnostics) {
    std::set<std::string> expected;
    for (const PaperRow& row : reference.paper_sizes) {
        expected.insert(row.keyword);
    }
    std::set<std::string> found;
    for (const PaperRow& row : build.paper_sizes) {
        found.insert(row.keyword);
        if (!expected.contains(row.keyword)) {
            diagnostics.error(row.where, "PaperSizeTable keyword \"" + row.keyword +
                                             "\" is not a keyword of " + build_name(reference));
        }
    }
    for (const std::string& keyword : expected) {
        if (!found.contains(keyword)) {
            diagnostics.error(build_name(build), "PaperSizeTable lacks the keyword \"" + keyword +
                                                     "\" of " + build_name(reference));
        }
    }
}

// The conversions of a printf format, in order; "%%" is a literal percent.
std::vector<std::u16string> conversions(const std::u16string& text) {
    std::vector<std::u16string> found;
    // Each conversion runs from '%' to the first ASCII letter after it, inclusive, so flags, width
    // and precision are part of it: "%5d of %-8s" gives {"%5d", "%-8s"}.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != u'%') {
            continue;
        }
        // "%%" is skipped as a whole, so its second '%' cannot start a conversion.
        if (at + 1 < text.size() && text[at + 1] == u'%') {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && !((text[end] >= u'a' && text[end] <= u'z') ||
                                      (text[end] >= u'A' && text[end] <= u'Z'))) {
            ++end;
        }
        // With no letter after '%', end equals the text size and substr clamps, so a trailing "%5"
        // is kept as "%5".
        found.push_back(text.substr(at, end + 1 - at));
        at = end;
    }
    return found;
}

// Texts found only in this build are ignored here. The vectors are compared in order, so the same
// conversions in a different order count as a difference.
void check_text_conversions(const LanguageSource& reference, const LanguageSource& build,
                            Diagnostics& diagnostics) {
    for (const auto& [key, entry] : build.texts) {
        const auto theirs = reference.texts.find(key);
        if (theirs == reference.texts.end()) {
            continue;
        }
        if (conversions(entry.text) != conversions(theirs->second.text)) {
            diagnostics.error(entry.where, "text " + key +
                                               ": its printf conversions differ from those of " +
                                               build_name(reference));
        }
    }
}

// Builds differ in dialog texts and positions only.
void check_dialogs(const LanguageSource& reference, const LanguageSource& build,
                   Diagnostics& diagnostics) {
    // A different number of dialogs ends the check, since pairing them by index would report every
    // later dialog.
    if (build.dialogs.size() != reference.dialogs.size()) {
        diagnostics.error(build_name(build), "has " + std::to_string(build.dialogs.size()) +
                                                 " dialogs, " + build_name(reference) + " " +
                                                 std::to_string(reference.dialogs.size()));
        return;
    }
    for (std::size_t index = 0; index < build.dialogs.size(); ++index) {
        const DialogSource& mine = build.dialogs[index];
        const DialogSource& theirs = reference.dialogs[index];
        const std::string what = "dialog " + std::to_string(mine.id);
        // Dialogs are paired by position, not looked up by id, so both builds must list them in
        // the same order. A control-count mismatch skips the per-control check for that dialog.
        if (mine.id != theirs.id || mine.controls.size() != theirs.controls.size()) {
            diagnostics.error(mine.where, what + ": differs in id or number of controls from " +
                                              build_name(reference) + "'s");
            continue;
        }
        for (std::size_t at = 0; at < mine.controls.size(); ++at) {
            const DialogControl& control = mine.controls[at];
            const DialogControl& expected = theirs.controls[at];
            // Kind and state are compared as the names in the source files, not as the style bits
            // built from them.
            if (control.id != expected.id || control.kind != expected.kind ||
                control.state != expected.state) {
                diagnostics.error(control.where, what + " control " + std::to_string(at) +
                                                     ": id, kind or state differ from " +
                                                     build_name(reference) + "'s");
            }
        }
    }
}

} // namespace

void check_against_reference(const LanguageSource& reference, const LanguageSource& build,
                             Diagnostics& diagnostics) {
    check_keys(reference, build, diagnostics);
    check_paper_keywords(reference, build, diagnostics);
    check_text_conversions(reference, build, diagnostics);
    check_dialogs(reference, build, diagnostics);
}

} // namespace gen_lang
