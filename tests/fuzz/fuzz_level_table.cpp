// Compiles arbitrary level tables by the two calls of the level-table
// compiler. Bytes 0 and 1 are the balance point (p, q); byte 2 chooses
// between the rest taken as a whole table and a valid table (channel count,
// sample encoding and table id from bytes 3 and 4) whose bytes from the level
// axes on are overwritten by the rest, which reaches the level, sample and
// gain readers at once. The size query must give 1 and a size of 16 + 65760
// per block, or 0; the compilation into exactly that size gives 0 or 1 and,
// on success, the header of the table's id and size; a buffer one byte
// longer or shorter is refused.
#include "colour/level_table.h"
#include "tools/format_writers/colour_tables/level_table_builder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t block_size = 65760;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::vector<std::uint8_t> valid_table_under(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t ids[] = {0x30, 0x36, 0x50, 0x58, 0x37};
    const std::uint8_t channels = static_cast<std::uint8_t>(data[3] % 14);
    colour_tables::LevelTableLayout layout =
        colour_tables::level_table_layout(channels, static_cast<std::uint8_t>(data[4] % 4));
    layout.table_id = ids[(data[4] >> 2) % 5];
    std::vector<std::uint8_t> table = colour_tables::build_level_table(layout);
    constexpr std::size_t levels_offset = 20;
    for (std::size_t i = 5; i < size && levels_offset + i - 5 < table.size(); ++i) {
        table[levels_offset + i - 5] = data[i];
    }
    return table;
}

std::int32_t compile(std::vector<std::uint8_t>& table, std::uint32_t capacity, std::int8_t p,
                     std::int8_t q) {
    const TableBuffer in{static_cast<std::uint32_t>(table.size()), table.data()};
    const auto memory = std::make_unique<std::uint8_t[]>(capacity);
    TableBuffer out{capacity, memory.get()};
    const std::int32_t result = hbc2_create_mpht(&in, &out, p, q);
    require(result == 0 || result == 1);
    if (result == 1) {
        const std::uint8_t* header = memory.get();
        require(header[0] == 0 && header[1] == table[15]);
        require((std::uint32_t{header[4]} << 24 | header[5] << 16 | header[6] << 8 | header[7]) ==
                capacity);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const auto p = static_cast<std::int8_t>(data[0]);
    const auto q = static_cast<std::int8_t>(data[1]);
    std::vector<std::uint8_t> table = (data[2] & 1) != 0
                                          ? std::vector<std::uint8_t>(data + 3, data + size)
                                          : valid_table_under(data, size);
    const TableBuffer in{static_cast<std::uint32_t>(table.size()), table.data()};
    TableBuffer query{0, nullptr};
    const std::int32_t queried = hbc2_create_mpht(&in, &query, p, q);
    require(queried == 0 || queried == 1);
    if (queried == 0) {
        return 0;
    }
    require(query.size == 16 + block_size || query.size == 16 + 2 * block_size);
    compile(table, query.size, p, q);
    require(compile(table, query.size + 1, p, q) == 0);
    require(compile(table, query.size - 1, p, q) == 0);
    return 0;
}
