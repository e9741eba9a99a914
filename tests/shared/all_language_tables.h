#pragma once

#include "shared/language_tables.h"

#include <array>
#include <ostream>

// The seven language builds, English first.
inline const std::array<const LanguageTables*, 7> kAllLanguageTables = {
    &lang_e::language_tables, &lang_f::language_tables, &lang_s::language_tables,
    &lang_i::language_tables, &lang_c::language_tables, &lang_k::language_tables,
    &lang_j::language_tables,
};

inline const LanguageTables& english_tables() {
    return lang_e::language_tables;
}

// Names a build in test output by its letter.
inline void PrintTo(const LanguageTables* tables, std::ostream* out) {
    *out << "build " << tables->letter;
}
