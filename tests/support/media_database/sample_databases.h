#pragma once

#include "tests/support/media_database/media_db_builder.h"

#include <string>

// Plausible media databases of the three models, for the tools, the host
// simulator and tests that need a realistic file. The colour-table sections
// hold placeholder payloads that name their section, entry and owner; the
// csc1, csc2 and ingamma entries are stored compressed.
namespace media_db_fixture {

// model is 2100, 2200 or 2300.
Database sample_database(int model);

// "LXDB2100.CIP" and its siblings.
std::string sample_database_file_name(int model);

// The payload the sample databases store for entry `entry` of table section
// `slot`, in the main file (owner 0) or in the extra block of medium owner.
std::vector<std::uint8_t> sample_table_payload(int model, int slot, int entry, int owner);

} // namespace media_db_fixture
