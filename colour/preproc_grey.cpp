/*
 * Builds the grey engine's object inside a caller buffer and drives it. hbc2_create_preproc is
 * called first with a null buffer to learn the size, then with the buffer. On that second call it
 * checks the ranges, stores the parameters, places each active table after the fixed head, fills
 * it, and starts the object in format 0. hbc_start_preproc may later select another format; it
 * picks the row function and clears the same-index cache. hbc_xform_preproc then only calls that
 * row function.
 */
#include "colour/preproc_grey.h"

#include "colour/aligned_blocks.h"
#include "colour/colour_flags.h"
#include "colour/preproc_grey_row.h"
#include "colour/preproc_grey_tables.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Bytes that the size counts for the object's head; the tables follow it.
constexpr std::uint32_t head_bytes = 240;
// The head must hold the whole object, since the tables are placed from byte 240 on.
static_assert(sizeof(PreprocObject) <= head_bytes);

bool in_range(int value, int limit) {
    return value >= -limit && value <= limit;
}

// Gives 1024 entries for 10-bit tables and 16384 for 14-bit.
int entries_of(std::uint32_t flags) {
    return 1 << preproc_grey_row::table_bits(flags);
}

// Formats 0 and 10, and any unknown format, read as RGB.
preproc_grey_row::Layout layout_of(std::uint32_t format) {
    using preproc_grey_row::Layout;
    switch (format) {
    case 1:
    case 11:
        return Layout::bgr;
    case 2:
    case 12:
        return Layout::bgrx;
    case 3:
    case 13:
        return Layout::xrgb;
    default:
        return Layout::rgb;
    }
}

} // namespace

std::uint32_t hbc2_create_preproc(std::int8_t balance1, std::int8_t balance2, std::uint8_t reserved,
                                  std::int8_t contrast, std::int8_t gamma, std::int8_t highlight,
                                  std::int8_t shadow, const std::uint16_t* const* curve,
                                  std::uint32_t flags, void* out) noexcept {
    // The limits are inclusive and symmetric: balance1 within ±100, balance2 within ±40, the four
    // tone values within ±30. Any value outside gives size 0 and writes nothing.
    if (!in_range(balance1, 100) || !in_range(balance2, 40) || !in_range(contrast, 30) ||
        !in_range(gamma, 30) || !in_range(highlight, 30) || !in_range(shadow, 30)) {
        return 0;
    }
    // The stored flags therefore never hold the combined-tables bit.
    hbc2_fix_preproc_flags(&flags);
    const std::uint16_t* const user_curve = curve != nullptr ? *curve : nullptr;
    const bool balanced = balance1 != 0 || balance2 != 0;
    // The three balance tables are active together or not at all.
    const bool active[preproc_table::count] = {
        gamma != 0, contrast != 0, highlight != 0, shadow != 0, user_curve != nullptr,
        balanced,   balanced,      balanced};
    const int n = entries_of(flags);
    const auto table_count = static_cast<std::uint32_t>(std::count(active, active + 8, true));
    // Each table counts 2n bytes plus 7, with 7 more at the end. With 10-bit tables and only gamma
    // and contrast active this is 240 + 2 * 2055 + 7 = 4357 bytes; with all eight 14-bit tables it
    // is 240 + 8 * 32775 + 7 = 262447.
    const std::uint32_t size = head_bytes + table_count * (2 * n + 7) + 7;
    if (out == nullptr) {
        return size;
    }
    // The assert checks the 8-byte alignment only in builds without NDEBUG.
    assert(reinterpret_cast<std::uintptr_t>(out) % 8 == 0);
    // Zeroing leaves the table pointers of inactive stages null and cache_valid 0, both of which
    // the row code reads.
    std::memset(out, 0, size);
    auto* obj = static_cast<PreprocObject*>(out);
    obj->flags = flags;
    obj->balance1 = balance1;
    obj->balance2 = balance2;
    obj->reserved = reserved;
    obj->contrast = contrast;
    obj->gamma = gamma;
    obj->highlight = highlight;
    obj->shadow = shadow;

    AlignedBlocks blocks(out, head_bytes);
    // Storage is taken in index order, so the buffer order matches preproc_table.
    for (int t = 0; t < preproc_table::count; ++t) {
        if (active[t]) {
            obj->tables[t] = {blocks.take<std::uint16_t>(static_cast<std::size_t>(n)),
                              static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n)};
        }
    }

    namespace build = preproc_grey_tables;
    PreprocTable* tables = obj->tables;
    if (gamma != 0) {
        build::fill_gamma(tables[preproc_table::gamma].table, n, gamma);
    }
    if (contrast != 0) {
        build::fill_contrast(tables[preproc_table::contrast].table, n, contrast);
    }
    if (highlight != 0) {
        build::fill_highlight(tables[preproc_table::highlight].table, n, highlight);
    }
    if (shadow != 0) {
        build::fill_shadow(tables[preproc_table::shadow].table, n, shadow);
    }
    if (user_curve != nullptr) {
        build::fill_user_curve(tables[preproc_table::user_curve].table, n, user_curve);
    }
    if (balanced) {
        build::fill_balance(tables[preproc_table::balance_r].table,
                            tables[preproc_table::balance_g].table,
                            tables[preproc_table::balance_b].table, n, balance1, balance2);
    }
    // Format 0 is RGB with three output samples, so a new object can transform without a separate
    // start call.
    hbc_start_preproc(obj, 0);
    return size;
}

void hbc_start_preproc(PreprocObject* obj, std::uint32_t format) noexcept {
    const std::uint32_t flags = obj->flags;
    obj->format = format;
    obj->channels = format >= 10 && format <= 13 ? 1 : 3;
    obj->row = preproc_grey_row::row(layout_of(format), obj->channels,
                                     (flags & colour_flags::input_16_bit) != 0,
                                     (flags & colour_flags::output_16_bit) != 0);
    // Cached samples were produced for the previous format's widths and channel count, so they
    // must not carry over.
    obj->cache_valid = 0;
}

// The row function also updates the object's same-index cache, so calls on one object must not
// overlap.
std::int32_t hbc_xform_preproc(PreprocObject* obj, const void* in, std::uint32_t count,
                               void* out) noexcept {
    obj->row(*obj, in, count, out);
    return 1;
}

void hbc_end_preproc(PreprocObject*) noexcept {}

std::uint32_t hbc2_get_preproc_flags(const PreprocObject* obj) noexcept {
    return obj->flags;
}

std::uint32_t hbc2_fix_preproc_flags(std::uint32_t* flags) noexcept {
    *flags &= ~colour_flags::combined_tables;
    return *flags;
}
