#pragma once

#include "device/colour_table_kind.h"
#include "job_output/vralg_job_params.h"

#include <string_view>

// The table files that a page's job embeds, in the writer's order (ingamma,
// csc2, outgamma, resoparam, ed, index), each "<kind>.tbl" in the temporary
// folder given as a native path ending in its separator. A kind whose table
// file the page did not write has no path, so that no table of an earlier
// page is sent; a 1-bit page embeds none.
decltype(VRALG_JobParams::table_paths)
job_table_paths(std::string_view folder, const Colour_Table_Set& produced, bool one_bit);
