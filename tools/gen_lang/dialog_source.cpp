/*
 * Reads one build's dialog templates and their controls from two tab-separated files and turns
 * them into DialogSource values ready to emit. Templates are loaded first because each control
 * line must name the id of a template that is already loaded. A control's kind and state are
 * looked up by name in two constant tables, and their style bits are OR-ed together. Every text is
 * converted from UTF-8 to the build's code page. A malformed or duplicate line is reported to
 * Diagnostics and skipped, but a text that fails conversion still keeps its dialog or control,
 * with empty text.
 */
#include "tools/gen_lang/dialog_source.h"

#include "platform/win/window_messages.h"
#include "tools/gen_lang/source_file.h"
#include "tools/gen_lang/text_convert.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace gen_lang {

namespace {

// A kind's name as written in the control file, the window class it creates and its base style
// bits.
struct ControlKind {
    std::string_view name;
    const char16_t* window_class;
    std::uint32_t style;
};

// The kinds of control the templates use, as Windows makes them.
constexpr ControlKind kControlKinds[] = {
    {"label", WC_STATIC, SS_LEFT},
    {"icon", WC_STATIC, SS_ICON},
    {"etched_line", WC_STATIC, SS_ETCHEDHORZ},
    {"sunken_line", WC_STATIC, SS_SUNKEN},
    {"group_box", WC_BUTTON, BS_GROUPBOX},
    {"push_button", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP},
    {"default_push_button", WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"check_box", WC_BUTTON, BS_CHECKBOX | WS_TABSTOP},
    {"auto_check_box", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"drop_down_list", WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"slider", TRACKBAR_CLASS, TBS_AUTOTICKS | TBS_TOP | WS_TABSTOP},
};

// State bits are added to the kind's style; "hidden" adds none, so the control is made without
// WS_VISIBLE.
struct ControlState {
    std::string_view name;
    std::uint32_t style;
};

// A "disabled" push_button, for example, gets BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE |
// WS_DISABLED.
constexpr ControlState kControlStates[] = {
    {"shown", WS_VISIBLE},
    {"disabled", WS_VISIBLE | WS_DISABLED},
    {"hidden", 0},
    {"hidden,disabled", WS_DISABLED},
};

// The whole text must be one decimal integer within [low, high]: "12a" fails on the end check, and
// " 12" and "" fail in from_chars.
std::optional<int> parse_number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Reads "x,y,width,height", each value 0 to 0x7FFF. The fourth value takes the rest of the text,
// so "7,7,50" fails when no third comma is found, and "7,7,50,14,3" fails because "14,3" is not a
// number.
std::optional<std::array<int, 4>> parse_position(const std::string& text) {
    std::array<int, 4> values{};
    std::string_view rest = text;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const std::size_t comma = index + 1 < values.size() ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        const auto value = parse_number(rest.substr(0, comma), 0, 0x7FFF);
        if (!value) {
            return std::nullopt;
        }
        values[index] = *value;
        // For the last value, comma equals rest.size(), and the min keeps remove_prefix within the
        // view.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    return values;
}

// The text in the code page; reported when it has no form there.
std::string code_page_text(const std::string& utf8, unsigned code_page, const std::string& where,
                           const std::string& what, Diagnostics& diagnostics) {
    const std::optional<std::u16string> wide = utf8_to_utf16(utf8);
    // On failure the empty string is returned after the report, so callers can still build the
    // dialog or control and later lines are checked too.
    if (!wide || has_control_characters(*wide)) {
        diagnostics.error(where, what + ": must be UTF-8 text without control characters");
        return {};
    }
    const std::optional<std::string> bytes = to_code_page(*wide, code_page);
    if (!bytes) {
        diagnostics.error(where, what + ": \"" + utf8 + "\" has a character that code page " +
                                     std::to_string(code_page) + " cannot hold");
        return {};
    }
    return *bytes;
}

// Each line is indexed up to fields[5], matching the six columns requested from read_source_file.
// The ranges are id 1 to 0xFFFF, point size 1 to 72, and width and height 1 to 0x7FFF.
void load_templates(const std::string& path, unsigned code_page, std::vector<DialogSource>& dialogs,
                    Diagnostics& diagnostics) {
    for (const SourceLine& line : read_source_file(path, 6, diagnostics)) {
        const auto id = parse_number(line.fields[0], 1, 0xFFFF);
        const auto points = parse_number(line.fields[3], 1, 72);
        const auto width = parse_number(line.fields[4], 1, 0x7FFF);
        const auto height = parse_number(line.fields[5], 1, 0x7FFF);
        if (!id || !points || !width || !height) {
            diagnostics.error(line.where, "malformed template line");
            continue;
        }
        const std::string what = "dialog " + line.fields[0];
        // Duplicate ids are found by a linear scan of the templates loaded so far, so the first
        // line with an id wins.
        if (std::any_of(dialogs.begin(), dialogs.end(),
                        [&](const DialogSource& dialog) { return dialog.id == unsigned(*id); })) {
            diagnostics.error(line.where, what + " given twice");
            continue;
        }
        // Controls start empty and are filled by load_controls.
        dialogs.push_back(DialogSource{
            line.where,
            static_cast<unsigned>(*id),
            code_page_text(line.fields[1], code_page, line.where, what + " caption", diagnostics),
            code_page_text(line.fields[2], code_page, line.where, what + " font", diagnostics),
            static_cast<unsigned>(*points),
            *width,
            *height,
            {}});
    }
}

void load_controls(const std::string& path, unsigned code_page, std::vector<DialogSource>& dialogs,
                   Diagnostics& diagnostics) {
    for (const SourceLine& line : read_source_file(path, 6, diagnostics)) {
        const auto template_id = parse_number(line.fields[0], 1, 0xFFFF);
        // The template id is tested inside the predicate, so an unparsable id simply finds no
        // dialog and is reported as an unknown dialog.
        const auto dialog = std::find_if(dialogs.begin(), dialogs.end(), [&](const auto& d) {
            return template_id && d.id == static_cast<unsigned>(*template_id);
        });
        if (dialog == dialogs.end()) {
            diagnostics.error(line.where,
                              "control of an unknown dialog \"" + line.fields[0] + "\"");
            continue;
        }
        // "none" maps to IDC_STATIC. Numeric ids run from 1 to 0xFFFE, so 0xFFFF is refused.
        const auto id = line.fields[1] == "none" ? std::optional(IDC_STATIC)
                                                 : parse_number(line.fields[1], 1, 0xFFFE);
        const auto kind = std::find_if(std::begin(kControlKinds), std::end(kControlKinds),
                                       [&](const auto& k) { return k.name == line.fields[2]; });
        const auto state = std::find_if(std::begin(kControlStates), std::end(kControlStates),
                                        [&](const auto& s) { return s.name == line.fields[3]; });
        const auto position = parse_position(line.fields[5]);
        const std::string what = "dialog " + line.fields[0] + " control " + line.fields[1];
        if (!id || kind == std::end(kControlKinds) || state == std::end(kControlStates) ||
            !position) {
            diagnostics.error(line.where, what + ": malformed id, kind, state or position");
            continue;
        }
        // IDC_STATIC is exempt from the duplicate check, so any number of controls may share it.
        if (*id != IDC_STATIC &&
            std::any_of(dialog->controls.begin(), dialog->controls.end(),
                        [&](const DialogControl& control) { return control.id == *id; })) {
            diagnostics.error(line.where, what + " given twice");
            continue;
        }
        // The style combines the kind's bits with the state's, and the control is kept even if its
        // text failed conversion.
        dialog->controls.push_back(DialogControl{
            line.where, *id, line.fields[2], line.fields[3], kind->window_class,
            kind->style | state->style,
            code_page_text(line.fields[4], code_page, line.where, what, diagnostics), *position});
    }
}

} // namespace

// Both file names are fixed within the directory, and templates must load before controls.
std::vector<DialogSource> load_dialogs(const std::string& directory, unsigned code_page,
                                       Diagnostics& diagnostics) {
    std::vector<DialogSource> dialogs;
    load_templates(directory + "/dialogs.tsv", code_page, dialogs, diagnostics);
    load_controls(directory + "/dialog_controls.tsv", code_page, dialogs, diagnostics);
    return dialogs;
}

} // namespace gen_lang
