/*
 * Extracts a named table from a container: it locates the directory entry, classifies the stored
 * bytes as compressed csc2, plain or invalid, then reports the size, expands the table or copies
 * it.
 */
#include "colour/table_extract.h"

#include "colour/csc2_table.h"
#include "colour/device_table_expansion.h"
#include "colour/table_container.h"

#include <cstring>

std::int32_t hbc2_extract_table(const TableBuffer* container, TableBuffer* out,
                                const char* name) noexcept {
    if (container == nullptr || container->data == nullptr || container->size == 0 ||
        out == nullptr || name == nullptr) {
        return 0;
    }
    TableContainerEntry entry{};
    if (!find_table_container_entry(*container, name, entry)) {
        return 0;
    }
    // find_table_container_entry has already checked that offset plus size lies inside the
    // container.
    const std::uint8_t* stored = container->data + entry.offset;
    Csc2TableInfo compressed{};
    const Csc2Classification classification = classify_csc2_table(stored, entry.size, compressed);
    if (classification == Csc2Classification::invalid) {
        return 0;
    }
    // A compressed table is always expanded, even when its stored size happens
    // to equal the expanded size: its bytes are never a device table.
    const bool expand = classification == Csc2Classification::valid;
    const std::uint32_t extracted_size = expand ? compressed.expanded_size : entry.size;
    if (out->data == nullptr) {
        out->size = extracted_size;
        return 1;
    }
    if (expand) {
        // out->size is passed as the capacity; on failure out->size is left unchanged.
        if (!expand_csc2_table(compressed, out->data, out->size)) {
            return 0;
        }
    } else {
        if (out->size < entry.size) {
            return 0;
        }
        // A zero-length stored table succeeds with out->size 0.
        if (entry.size > 0) {
            std::memcpy(out->data, stored, entry.size);
        }
    }
    out->size = extracted_size;
    return 1;
}
