#pragma once

// The colour tables of a page: for each kind in turn, the media database's
// container for the medium and print mode is written to "<kind>.dat" in the
// temporary folder, and the table the page's settings call for is extracted
// from it into "<kind>.tbl" (except csc1 on a 1-bit page). Each page
// prepares its own: the kind's files of an earlier page are deleted first,
// and only what this page fetched is extracted.
#include <cstdint>
#include <optional>
#include <string_view>

#include "device/colour_table_kind.h"
#include "device/colour_table_names.h"
#include "media_database/clip3_image.h"
#include "media_database/clip3_queries.h"

struct Colour_Table_Request {
    const MediaDatabaseImage* image;
    std::uint16_t media_id;
    MediaModeKey key;
    // Ends in its separator.
    std::u16string_view folder;
    Colour_Table_Choice choice;
};

// The kinds whose table file this page wrote. A kind for which the database
// has no container for the page is left out without a word. On a colour or
// grey page (whose job carries its tables and whose rows csc1 converts),
// none (the page is to be refused) when the database has a container but
// the page cannot make its tables: the fill fails, a container lacks the
// chosen table or cannot be read as a container, or a container or table
// file cannot be written whole (a full disk, a folder at its name) or read
// back; and std::bad_alloc when memory runs out for the fetch of a
// container, for a container, a table or a path. A 1-bit page uses no
// table, so it is never refused: a kind it cannot make is left out as well,
// and the other kinds are still prepared.
std::optional<Colour_Table_Set> prepare_colour_tables(const Colour_Table_Request& request);
