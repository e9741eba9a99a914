#pragma once

// What distinguishes one language build of the plug-in from another, as far
// as the code reads it. Every module is built with exactly one build; the
// code asks for it through language_build().
#include <array>

struct DialogTemplate;
struct DialogTemplates;
struct LanguageTables;

struct LanguageBuild {
    const char* name;                   // "English"
    char16_t letter;                    // in the file names and the help file: drv_hq4e.chm
    const char16_t* dll_not_found_text; // shown when the resource library is missing
    unsigned ansi_code_page;            // of the 8-bit table texts
    const char* database_language;      // language code of the media database: "EN"
    const LanguageTables* tables;       // labels, media names, paper sizes and texts
    const DialogTemplates* dialogs;     // the templates of the plug-in's own dialogs
};

// The build of the calling module.
const LanguageBuild& language_build();

// The dialog template of that build with the id, or null: what the module
// serves the window manager (platform::DialogTemplateFunction). The
// templates of the resource library (resource_library_dialogs.h) are not
// the module's.
const DialogTemplate* build_dialog_template(unsigned id);

namespace language_builds {

extern const LanguageBuild french;
extern const LanguageBuild spanish;
extern const LanguageBuild italian;
extern const LanguageBuild english;
extern const LanguageBuild simplified_chinese;
extern const LanguageBuild korean;
extern const LanguageBuild japanese;

// The seven builds in the order f, s, i, e, c, k, j.
const std::array<const LanguageBuild*, 7>& all();

} // namespace language_builds
