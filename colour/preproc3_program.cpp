/*
 * Turns an object's stage flags and blocks into a Program: the flat sequence of matrix, table
 * lookups and width conversion that the row transforms run on each pixel. shape_of then classifies
 * the Program into the Shape that selects a specialised loop.
 */
#include "colour/preproc3_program.h"

#include <algorithm>

namespace preproc3_program {
namespace {

void add_shared(Program& p, const std::uint16_t* table) {
    // A shared table fills all three channel slots of the next step, so run indexes every step by
    // channel alike.
    std::fill_n(p.tables[p.table_count++], 3, table);
}

void add_three(Program& p, std::uint16_t* const (&tables)[3]) {
    std::copy(tables, tables + 3, p.tables[p.table_count++]);
}

} // namespace

// Steps follow stage order 2 to 7, six at most, which is the size of tables. multiplier 1 and
// shift 0 leave widths unchanged unless the caller sets them.
Program table_stages_of(const Preproc3Object& obj) noexcept {
    Program p{};
    p.multiplier = 1;
    if (obj.uses_brightness != 0) {
        add_shared(p, obj.brightness);
    }
    if (obj.uses_contrast != 0) {
        add_shared(p, obj.contrast);
    }
    if (obj.uses_temperature != 0) {
        add_three(p, obj.temperature);
    }
    if (obj.uses_midtone != 0) {
        add_three(p, obj.midtone);
    }
    if (obj.uses_master_curve != 0) {
        add_shared(p, obj.master_curve);
    }
    if (obj.uses_channel_curves != 0) {
        add_three(p, obj.channel_curves);
    }
    return p;
}

Program program_of(const Preproc3Object& obj) noexcept {
    Program p{};
    // Combined tables replace all table stages with one step; the saturation matrix still runs
    // before them.
    if (obj.uses_combined != 0) {
        add_three(p, obj.combined);
    } else {
        p = table_stages_of(obj);
    }
    if (obj.uses_saturation != 0) {
        p.saturate = true;
        p.diagonal = obj.saturation->diagonal;
        p.off_diagonal = obj.saturation->off_diagonal;
        p.saturation_max = obj.saturation_max;
    }
    // Replaces the table-stage defaults with the conversion chosen at creation.
    p.multiplier = obj.rescale_multiplier;
    p.shift = obj.rescale_shift;
    return p;
}

Shape shape_of(const Program& p) noexcept {
    // Any width conversion forces general, because the specialised shapes skip it.
    if (p.table_count > 1 || p.multiplier != 1 || p.shift != 0) {
        return Shape::general;
    }
    if (p.table_count == 1) {
        return p.saturate ? Shape::matrix_and_table : Shape::table;
    }
    return p.saturate ? Shape::matrix : Shape::copy;
}

} // namespace preproc3_program
