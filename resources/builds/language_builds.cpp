/*
 * Defines the seven language build descriptors as constant data. Each one ties its letter, code
 * page and database language to the tables and dialog templates generated into the matching lang_
 * namespace. Every field is a literal or the address of a static object, so the descriptors need
 * no code run at start-up. all() gathers their addresses into one array that every caller shares.
 */
#include "resources/builds/language_build.h"

#include "resources/tables/dialog_templates.h"
#include "shared/language_tables.h"

// The "DLL not found" texts name the resource library without the "_10" of
// its file name, as the product always has.
namespace language_builds {

// Each descriptor uses the tables and templates of the lang_ namespace whose suffix equals its
// letter, which is f here.
const LanguageBuild french{.name = "French",
                           .letter = u'f',
                           .dll_not_found_text = u"DLL not found: rstdvfx10Res.dll",
                           .ansi_code_page = 1252,
                           .database_language = "FR",
                           .tables = &lang_f::language_tables,
                           .dialogs = &lang_f::dialog_templates};
// Like French, Italian and English, this build reads its 8-bit texts with code page 1252; only the
// Chinese, Korean and Japanese builds use other code pages.
const LanguageBuild spanish{.name = "Spanish",
                            .letter = u's',
                            .dll_not_found_text = u"DLL not found: rstdvsx10Res.dll",
                            .ansi_code_page = 1252,
                            .database_language = "ES",
                            .tables = &lang_s::language_tables,
                            .dialogs = &lang_s::dialog_templates};
const LanguageBuild italian{.name = "Italian",
                            .letter = u'i',
                            .dll_not_found_text = u"DLL not found: rstdvix10Res.dll",
                            .ansi_code_page = 1252,
                            .database_language = "IT",
                            .tables = &lang_i::language_tables,
                            .dialogs = &lang_i::dialog_templates};
const LanguageBuild english{.name = "English",
                            .letter = u'e',
                            .dll_not_found_text = u"DLL not found: rstdvex10Res.dll",
                            .ansi_code_page = 1252,
                            .database_language = "EN",
                            .tables = &lang_e::language_tables,
                            .dialogs = &lang_e::dialog_templates};
// The letter is 'c' but the database language is "SC"; the two fields are set independently.
const LanguageBuild simplified_chinese{.name = "Simplified Chinese",
                                       .letter = u'c',
                                       .dll_not_found_text = u"DLL not found: rstdvcx10Res.dll",
                                       .ansi_code_page = 936,
                                       .database_language = "SC",
                                       .tables = &lang_c::language_tables,
                                       .dialogs = &lang_c::dialog_templates};
const LanguageBuild korean{.name = "Korean",
                           .letter = u'k',
                           .dll_not_found_text = u"DLL not found: rstdvkx10Res.dll",
                           .ansi_code_page = 949,
                           .database_language = "KO",
                           .tables = &lang_k::language_tables,
                           .dialogs = &lang_k::dialog_templates};
const LanguageBuild japanese{.name = "Japanese",
                             .letter = u'j',
                             .dll_not_found_text = u"DLL not found: rstdvjx10Res.dll",
                             .ansi_code_page = 932,
                             .database_language = "JA",
                             .tables = &lang_j::language_tables,
                             .dialogs = &lang_j::dialog_templates};

// The 7 in the return type has to match the header's and the number of descriptors. An array given
// fewer initializers would leave its last entries null rather than fail to compile.
const std::array<const LanguageBuild*, 7>& all() {
    // Initialized once, on the first call, even with concurrent callers. It holds addresses only,
    // so no descriptor is copied.
    static const std::array<const LanguageBuild*, 7> builds{
        &french, &spanish, &italian, &english, &simplified_chinese, &korean, &japanese};
    return builds;
}

} // namespace language_builds
