#pragma once

#include <cstdint>
#include <vector>

namespace colour_tables {

// Appends bit fields most significant bit first, as the compressed table
// streams hold them.
class BitWriter {
  public:
    void write(std::uint32_t value, unsigned bit_count);
    // Zero bits up to the next whole 32-bit word.
    void pad_to_word();
    std::size_t bit_count() const { return bit_count_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t bit_count_ = 0;
};

} // namespace colour_tables
