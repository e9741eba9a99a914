/*
 * Works out which print mode and level each quality row stands for, given a medium and a render
 * resolution. build_quality_tables asks the media database for the modes the medium allows and,
 * for each allowed mode, its level mask. fill_row then walks those levels in each table's own
 * order, queries the print parameters and keeps the last level whose resolution code fits.
 * offers_a_quality and offered_quality_rows read the result, and fill_quality_selection packs the
 * chosen table's rows that have a mode into the selection table. A cell is written only on a
 * match, so the tables must be zeroed before a build.
 */
#include "shared/quality_table_builder.h"

#include "media_database/clip3_queries.h"

namespace {

constexpr std::uint16_t modes[] = {1, 2, 4};
// Each table walks the levels in its own order; the last match stays.
constexpr std::uint16_t high_level_order[] = {4, 2, 1, 8};
// Example: with levels 2 and 8 both matching, the high order ends on 8 and the highest order ends
// on 2.
constexpr std::uint16_t highest_level_order[] = {8, 1, 2, 4};

std::size_t row_of_mode(std::uint16_t mode) {
    // Any mode other than 4 or 2 lands in row 2; of the modes walked, only 1 does.
    return mode == 4 ? 0 : mode == 2 ? 1 : 2;
}

bool resolution_matches(std::uint16_t resolution_code, std::int32_t resolution) {
    return (resolution_code == 1 && resolution == 300) ||
           (resolution_code == 2 && resolution == 600);
}

bool fill_row(QualityRow& row, const std::uint16_t (&level_order)[4],
              const MediaDatabaseImage* image, std::uint16_t media_id, std::uint16_t mode,
              std::uint16_t level_mask, std::int32_t resolution) {
    for (const std::uint16_t level : level_order) {
        if ((level_mask & level) == 0) {
            continue;
        }
        std::uint16_t params[6] = {};
        // A failed query stops the row at once, and any cell already written stays as it is.
        if (clip3GetPrintParams(image, media_id, mode, level, params) == 0) {
            return false;
        }
        if (resolution_matches(params[0], resolution)) {
            row.mode = mode;
            row.level = level;
        }
    }
    return true;
}

} // namespace

std::int32_t build_quality_tables(QualityTables& tables, const MediaDatabaseImage* image,
                                  std::uint16_t media_id, std::int32_t resolution) noexcept {
    const std::uint16_t mode_mask = clip3GetModeMask(image, media_id);
    for (const std::uint16_t mode : modes) {
        if ((mode_mask & mode) == 0) {
            continue;
        }
        const std::uint16_t level_mask = clip3GetLevelMask(image, media_id, mode);
        const std::size_t row = row_of_mode(mode);
        // The || short-circuits, so when the High row fails, the Highest row of this mode is never
        // queried.
        if (!fill_row(tables.QualityTableHigh[row], high_level_order, image, media_id, mode,
                      level_mask, resolution) ||
            !fill_row(tables.QualityTableHighest[row], highest_level_order, image, media_id, mode,
                      level_mask, resolution)) {
            return 0;
        }
    }
    return 1;
}

bool offers_a_quality(const QualityRows& rows) noexcept {
    for (const QualityRow& row : rows) {
        if (row.mode != 0) {
            return true;
        }
    }
    return false;
}

const QualityRows& offered_quality_rows(const QualityTables& tables,
                                        std::uint32_t priority_flags) noexcept {
    return (priority_flags & priority_flag_highest_qualities) != 0 ? tables.QualityTableHighest
                                                                   : tables.QualityTableHigh;
}

std::size_t fill_quality_selection(QualityTables& tables, std::uint32_t priority_flags) noexcept {
    std::size_t filled = 0;
    // Example: if only rows 0 and 2 have modes, they become selections 0 and 1, and 2 is returned.
    for (const QualityRow& row : offered_quality_rows(tables, priority_flags)) {
        if (row.mode != 0) {
            tables.QualitySelectionTable[filled++] = QualitySelection{row.mode, row.level};
        }
    }
    return filled;
}
