/*
 * Packs bit fields most significant bit first, starting a fresh zero byte whenever the bit count
 * reaches a multiple of 8; write(0b101, 3) on an empty writer gives 0xA0.
 */
#include "tools/format_writers/colour_tables/bit_writer.h"

namespace colour_tables {

void BitWriter::write(std::uint32_t value, unsigned bit_count) {
    for (unsigned i = bit_count; i-- > 0;) {
        if (bit_count_ % 8 == 0) {
            bytes_.push_back(0);
        }
        if ((value >> i) & 1u) {
            bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (bit_count_ % 8));
        }
        ++bit_count_;
    }
}

void BitWriter::pad_to_word() {
    // Zero bits go one at a time; an aligned or empty writer gets none.
    while (bit_count_ % 32 != 0) {
        write(0, 1);
    }
}

} // namespace colour_tables
