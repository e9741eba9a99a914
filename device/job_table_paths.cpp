/*
 * Builds the table file paths that a page's job embeds, one per writer slot, by joining the
 * folder, the kind's name in UTF-8 and ".tbl". kSlotKinds fixes which kind each slot index stands
 * for, so its order must follow the writer's slots.
 */
#include "device/job_table_paths.h"

#include <string>

#include "platform/text/utf.h"

namespace {

// The kind of each of the writer's table slots.
constexpr Colour_Table_Kind kSlotKinds[VRALG_JobParams::table_kind_count] = {
    Colour_Table_Kind::ingamma,   Colour_Table_Kind::csc2, Colour_Table_Kind::outgamma,
    Colour_Table_Kind::resoparam, Colour_Table_Kind::ed,   Colour_Table_Kind::index,
};

} // namespace

decltype(VRALG_JobParams::table_paths)
job_table_paths(std::string_view folder, const Colour_Table_Set& produced, bool one_bit) {
    decltype(VRALG_JobParams::table_paths) paths;
    if (one_bit) {
        return paths;
    }
    for (std::size_t slot = 0; slot < paths.size(); ++slot) {
        if (produced.has(kSlotKinds[slot])) {
            paths[slot] = std::string(folder) +
                          platform::to_utf8(colour_table_kind_name(kSlotKinds[slot])) + ".tbl";
        }
    }
    return paths;
}
