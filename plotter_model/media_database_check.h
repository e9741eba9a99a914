#pragma once

// The check of the installed media database that every plotter definition
// makes, and the database part of the driver's version text.
#include <string>

// Set when the user has been told that the database is not installed (or
// would have been told again); cleared whenever a definition finds a
// database file and reads its header. Shared by all definitions of the
// process, so that a missing database is reported on the first definition
// only, and an unusable one on every definition.
extern int g_db_warning_shown;

// Checks the TK2200 database, whatever model is chosen (the one check
// stands for the driver's installation), and returns the 8-bit database
// part of the version text: " - CLIP DB Version <version> <text> (<code>)"
// (without " (<code>)" when the database has no code), or "1.23" when no
// database was found.
//
// The user gets the build's not-installed message, under the rule of
// g_db_warning_shown, when the printer-driver folder or the file cannot be
// found, and when the file's format is not 3.0, its version is below 2.0 or
// it cannot be loaded. A file that cannot be loaded is never read as an
// image; its version texts come from its header alone, and a file without
// a readable header counts as missing.
std::string check_media_database();
