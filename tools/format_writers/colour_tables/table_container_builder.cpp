/*
 * Writes a table container: a 40-byte header, one 40-byte directory record per entry, and the
 * entry payloads packed after the directory in entry order. Offsets and sizes are computed from
 * the payloads unless an entry forges them. Forged values change only the directory, never where
 * the payloads go or how long the file is.
 */
#include "tools/format_writers/colour_tables/table_container_builder.h"

#include "tools/format_writers/colour_tables/table_bytes.h"

#include <algorithm>

namespace colour_tables {

namespace {

void put_text(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& text,
              std::size_t width) {
    // Copies at most width characters and adds no terminator; for shorter text the zero-filled
    // buffer supplies one.
    std::copy_n(text.begin(), std::min(text.size(), width), bytes.begin() + at);
}

} // namespace

std::vector<std::uint8_t> build_table_container(const TableContainerLayout& layout) {
    // For two entries of 100 and 50 bytes, the directory ends at 120, their offsets are 120 and
    // 220, and the file is 270 bytes long.
    const std::size_t directory_end = 40 + 40 * layout.entries.size();
    std::size_t total = directory_end;
    for (const TableContainerEntryLayout& entry : layout.entries) {
        total += entry.bytes.size();
    }
    std::vector<std::uint8_t> bytes(total, 0);
    put_text(bytes, 0, layout.first_magic, 4);
    put_text(bytes, 4, layout.second_magic, 4);
    put_text(bytes, 8, layout.version, 4);
    // Bytes 12 to 30 and 34 to 39 stay zero.
    bytes[31] = layout.marker;
    const std::uint16_t count =
        layout.count.value_or(static_cast<std::uint16_t>(layout.entries.size()));
    put_be16(bytes, 32, count);

    std::size_t payload = directory_end;
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const TableContainerEntryLayout& entry = layout.entries[i];
        const std::size_t record = 40 + 40 * i;
        put_text(bytes, record, entry.name, 32);
        // Offsets count from the start of the container.
        put_be32(bytes, record + 32, entry.offset.value_or(static_cast<std::uint32_t>(payload)));
        put_be32(bytes, record + 36,
                 entry.size.value_or(static_cast<std::uint32_t>(entry.bytes.size())));
        std::copy(entry.bytes.begin(), entry.bytes.end(), bytes.begin() + payload);
        payload += entry.bytes.size();
    }
    return bytes;
}

std::vector<std::uint8_t> build_table_container(std::vector<TableContainerEntryLayout> entries) {
    TableContainerLayout layout;
    layout.entries = std::move(entries);
    return build_table_container(layout);
}

} // namespace colour_tables
