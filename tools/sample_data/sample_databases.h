#pragma once

#include "tools/format_writers/media_database/media_db_builder.h"
#include "tools/sample_data/sample_tables.h"

#include <string>

// Plausible media databases of the three models, which the plot installs and
// make_sample_databases writes, and which tests use as realistic files. Every
// model offers some of the common media (101 to 109; 104, 105 and 107 with
// extra blocks), medium 250, whose id the drivers' media name tables do not
// know, and the maintenance sheet 195, which is not offered. Paper sources 0
// and 1 of every model list some of the media. Their colour tables are those
// of sample_tables.h; the csc1, csc2 and ingamma entries are stored
// compressed.
namespace sample_data {

// model is 2100, 2200 or 2300.
media_db_builder::Database sample_database(int model,
                                           SampleTables tables = SampleTables::plausible);

// "LXDB2100.CIP" and its siblings.
std::string sample_database_file_name(int model);

// The plausible sample database of the model as a file holds it, built once
// per process.
const media_db_builder::BuiltDatabase& built_sample_database(int model);

} // namespace sample_data
