/*
 * Finds a named table inside a container block. header_is_valid checks the two tags, the version
 * range and the 0x1A marker. find_table_container_entry then reads the entry count, makes sure the
 * whole directory fits, and scans it for the first matching name.
 */
#include "colour/table_container.h"

#include "colour/big_endian.h"

#include <cstring>

namespace {

// Versions are read big-endian, so comparing them as integers orders the four ASCII characters;
// "0031" is 0x30303331 and lies in range.
constexpr std::uint32_t oldest_version = 0x30303330u; // "0030"
constexpr std::uint32_t newest_version = 0x3030337Au; // "003z"
constexpr std::uint32_t directory_offset = 40;
constexpr std::uint32_t directory_entry_size = 40;
constexpr std::size_t compared_name_length = 31;

bool header_is_valid(const TableBuffer& container) {
    const std::uint8_t* data = container.data;
    if (container.size < 32 || std::memcmp(data, "CTSI", 4) != 0 ||
        std::memcmp(data + 4, "HBC2", 4) != 0) {
        return false;
    }
    const std::uint32_t version = big_endian::read32(data + 8);
    return version >= oldest_version && version <= newest_version && data[31] == 0x1A;
}

} // namespace

bool find_table_container_entry(const TableBuffer& container, const char* name,
                                TableContainerEntry& entry) noexcept {
    if (!header_is_valid(container) || container.size < directory_offset) {
        return false;
    }
    const std::uint32_t count = big_endian::read16(container.data + 32);
    // The 64-bit product cannot wrap; count 2 needs at least 40 + 80 = 120 bytes.
    if (count == 0 ||
        container.size < directory_offset + std::uint64_t{count} * directory_entry_size) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* record = container.data + directory_offset + i * directory_entry_size;
        // Only 31 characters are compared, so two names that differ only in byte 31 of the 32-byte
        // field match.
        if (std::strncmp(reinterpret_cast<const char*>(record), name, compared_name_length) != 0) {
            continue;
        }
        entry.offset = big_endian::read32(record + 32);
        entry.size = big_endian::read32(record + 36);
        // The first matching entry decides; if its span runs past the end, later entries with the
        // same name are not tried.
        return std::uint64_t{entry.offset} + entry.size <= container.size;
    }
    return false;
}
