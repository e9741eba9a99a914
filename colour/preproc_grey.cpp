#include "colour/preproc_grey.h"

#include "colour/colour_flags.h"
#include "colour/preproc_grey_pixels.h"
#include "colour/preproc_grey_tables.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Bytes that the size counts for the object's head; the tables follow it.
constexpr std::uint32_t head_bytes = 240;
static_assert(sizeof(PreprocObject) <= head_bytes);

// Pixels per pass through the row pipeline (read, look up, store, place).
constexpr std::uint32_t chunk_pixels = 256;

bool in_range(int value, int limit) {
    return value >= -limit && value <= limit;
}

int table_bits(std::uint32_t flags) {
    return (flags & colour_flags::precision_14_bit) != 0 ? 14 : 10;
}

int entries_of(std::uint32_t flags) {
    return 1 << table_bits(flags);
}

std::uintptr_t align8(std::uintptr_t address) {
    return (address + 7) & ~std::uintptr_t{7};
}

// The active tables, in the order they are applied to an index.
struct Chain {
    const std::uint16_t* tables[5];
    int length;
    const std::uint16_t* balance[3];
};

Chain chain_of(const PreprocObject& obj) {
    Chain chain{};
    for (int t = preproc_table::gamma; t <= preproc_table::user_curve; ++t) {
        if (obj.tables[t].table != nullptr) {
            chain.tables[chain.length++] = obj.tables[t].table;
        }
    }
    for (int c = 0; c < 3; ++c) {
        chain.balance[c] = obj.tables[preproc_table::balance_r + c].table;
    }
    return chain;
}

// Looks the indexes up through the chain into r (and g, b for three
// channels), reusing the result of the previous index when it repeats.
void look_up(PreprocObject& obj, const Chain& chain, const std::uint16_t* indexes,
             std::uint32_t count, std::uint16_t* r, std::uint16_t* g, std::uint16_t* b) {
    const int n = entries_of(obj.flags);
    const auto white_index = static_cast<std::uint16_t>(n);
    const auto full = static_cast<std::uint16_t>(n - 1);
    const bool three = obj.channels == 3;
    bool valid = obj.cache_valid != 0;
    std::uint16_t previous = obj.cached_index;
    std::uint16_t result[3] = {obj.cached_results[0], obj.cached_results[1], obj.cached_results[2]};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t index = indexes[i];
        if (!valid || index != previous) {
            previous = index;
            valid = true;
            if (index == white_index) {
                result[0] = result[1] = result[2] = full;
            } else {
                std::uint16_t v = index;
                for (int t = 0; t < chain.length; ++t) {
                    v = chain.tables[t][v];
                }
                result[0] = result[1] = result[2] = v;
                if (three) {
                    for (int c = 0; c < 3; ++c) {
                        if (chain.balance[c] != nullptr) {
                            result[c] = chain.balance[c][v];
                        }
                    }
                }
            }
        }
        r[i] = result[0];
        if (three) {
            g[i] = result[1];
            b[i] = result[2];
        }
    }
    obj.cache_valid = valid ? 1 : 0;
    obj.cached_index = previous;
    std::copy(result, result + 3, obj.cached_results);
}

preproc_grey_pixels::Layout layout_of(std::uint32_t format) {
    using preproc_grey_pixels::Layout;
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
    if (!in_range(balance1, 100) || !in_range(balance2, 40) || !in_range(contrast, 30) ||
        !in_range(gamma, 30) || !in_range(highlight, 30) || !in_range(shadow, 30)) {
        return 0;
    }
    hbc2_fix_preproc_flags(&flags);
    const std::uint16_t* const user_curve = curve != nullptr ? *curve : nullptr;
    const bool balanced = balance1 != 0 || balance2 != 0;
    const bool active[preproc_table::count] = {
        gamma != 0, contrast != 0, highlight != 0, shadow != 0, user_curve != nullptr,
        balanced,   balanced,      balanced};
    const int n = entries_of(flags);
    const auto table_count = static_cast<std::uint32_t>(std::count(active, active + 8, true));
    const std::uint32_t size = head_bytes + table_count * (2 * n + 7) + 7;
    if (out == nullptr) {
        return size;
    }
    assert(reinterpret_cast<std::uintptr_t>(out) % 8 == 0);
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

    std::uintptr_t next = reinterpret_cast<std::uintptr_t>(out) + head_bytes;
    for (int t = 0; t < preproc_table::count; ++t) {
        if (!active[t]) {
            continue;
        }
        next = align8(next);
        obj->tables[t] = {reinterpret_cast<std::uint16_t*>(next), static_cast<std::uint16_t>(n),
                          static_cast<std::uint16_t>(n)};
        next += 2 * static_cast<std::uintptr_t>(n);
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
    hbc_start_preproc(obj, 0);
    return size;
}

void hbc_start_preproc(PreprocObject* obj, std::uint32_t format) noexcept {
    const std::uint32_t flags = obj->flags;
    const bool one_channel = format >= 10 && format <= 13;
    const preproc_grey_pixels::Layout layout = layout_of(format);
    const bool output_16_bit = (flags & colour_flags::output_16_bit) != 0;
    obj->format = format;
    obj->channels = one_channel ? 1 : 3;
    obj->reader = preproc_grey_pixels::reader(layout, (flags & colour_flags::input_16_bit) != 0);
    obj->positioner = preproc_grey_pixels::positioner(layout, obj->channels, output_16_bit);
    obj->store = preproc_grey_pixels::store(table_bits(flags), output_16_bit,
                                            one_channel &&
                                                (flags & colour_flags::inverted_one_channel) != 0);
    obj->cache_valid = 0;
}

std::int32_t hbc_xform_preproc(PreprocObject* obj, const void* in, std::uint32_t count,
                               void* out) noexcept {
    const std::uint32_t flags = obj->flags;
    const bool input_16_bit = (flags & colour_flags::input_16_bit) != 0;
    // The weights sum to 2^14: the shift maps the weighted sum of the input
    // width onto the table's index range.
    const unsigned shift = (input_16_bit ? 30u : 22u) - static_cast<unsigned>(table_bits(flags));
    const auto white_index = static_cast<std::uint16_t>(entries_of(flags));
    const Chain chain = chain_of(*obj);
    std::uint16_t indexes[chunk_pixels];
    std::uint16_t r[chunk_pixels];
    std::uint16_t g[chunk_pixels];
    std::uint16_t b[chunk_pixels];
    while (count > 0) {
        const std::uint32_t chunk = std::min(count, chunk_pixels);
        in = obj->reader(in, chunk, shift, white_index, indexes);
        look_up(*obj, chain, indexes, chunk, r, g, b);
        obj->store(r, chunk);
        if (obj->channels == 3) {
            obj->store(g, chunk);
            obj->store(b, chunk);
        }
        out = obj->positioner(out, chunk, r, g, b);
        count -= chunk;
    }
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
