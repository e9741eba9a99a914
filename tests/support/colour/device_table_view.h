#pragma once

#include <cstddef>
#include <cstdint>

namespace test_support {

// Reads a printer-side colour table for assertions. Kind 1 holds 10-bit
// values packed three to a word in 32988-byte blocks; kind 2 holds 16-bit
// values two to a word in 65760-byte blocks. In the eight-channel layout
// (kind 2 with the flag byte set) channels 0..7 all lie in block 0.
// Reads outside the table throw std::out_of_range.
class DeviceTableView {
  public:
    DeviceTableView(const std::uint8_t* data, std::size_t size, int kind,
                    bool eight_channel_layout = false);

    std::uint8_t table_id() const { return byte(1); }
    std::uint32_t total_size() const { return word(4); }
    std::uint8_t block_count() const { return byte(11); }

    std::size_t block_offset(int block) const;
    // A 32-bit word of block b's header, at offset within the block.
    std::uint32_t block_word(int block, std::size_t offset) const;
    // Output channel c's value at grid node (i, j, k).
    std::uint32_t value(int channel, int i, int j, int k) const;
    std::uint32_t value(int channel, int node) const;
    std::size_t curve_offset(int block) const;
    std::uint32_t curve(int block, int index) const;
    std::uint32_t slope(int block, int index) const;

    std::uint8_t byte(std::size_t offset) const;
    std::uint32_t word(std::size_t offset) const;

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    int kind_;
    bool eight_channel_layout_;
};

} // namespace test_support
