/*
 * Reads bytes and big-endian words from a device colour table whose memory the caller keeps alive
 * for the view's lifetime, checking every byte read against the given size. Blocks start at byte
 * 16 and follow each other at the kind's block size. Within a block the grid starts at byte 96, in
 * planes of 16384 bytes with one 4-byte word per node, and the curve and slope arrays follow the
 * grid. value maps a channel to its block, plane and position within the word.
 */
#include "tests/support/colour/device_table_view.h"

#include <stdexcept>

namespace test_support {

namespace {

constexpr std::size_t kind1_block_size = 32988;
constexpr std::size_t kind2_block_size = 65760;
constexpr std::size_t grid_start = 96;
constexpr std::size_t plane_bytes = 16384;

} // namespace

DeviceTableView::DeviceTableView(const std::uint8_t* data, std::size_t size, int kind,
                                 bool eight_channel_layout)
    : data_(data), size_(size), kind_(kind), eight_channel_layout_(eight_channel_layout) {
    if (kind != 1 && kind != 2) {
        throw std::invalid_argument("device table kind is 1 or 2");
    }
}

std::uint8_t DeviceTableView::byte(std::size_t offset) const {
    if (offset >= size_) {
        throw std::out_of_range("read beyond the device table");
    }
    return data_[offset];
}

std::uint32_t DeviceTableView::word(std::size_t offset) const {
    // Each of the four bytes is checked on its own, so a word that crosses the end of the table
    // throws.
    return (std::uint32_t{byte(offset)} << 24) | (std::uint32_t{byte(offset + 1)} << 16) |
           (std::uint32_t{byte(offset + 2)} << 8) | byte(offset + 3);
}

std::size_t DeviceTableView::block_offset(int block) const {
    return 16 +
           static_cast<std::size_t>(block) * (kind_ == 1 ? kind1_block_size : kind2_block_size);
}

std::uint32_t DeviceTableView::block_word(int block, std::size_t offset) const {
    return word(block_offset(block) + offset);
}

std::uint32_t DeviceTableView::value(int channel, int i, int j, int k) const {
    // The grid has 16 nodes per axis with k fastest, so node (1, 2, 3) is node 291.
    return value(channel, 256 * i + 16 * j + k);
}

std::uint32_t DeviceTableView::value(int channel, int node) const {
    // Without the eight-channel flag, six channels share a block, so channel 7 is block 1, slot 1.
    const int block = eight_channel_layout_ ? 0 : channel / 6;
    const int in_block = eight_channel_layout_ ? channel : channel % 6;
    const std::size_t node_bytes = 4 * static_cast<std::size_t>(node);
    if (kind_ == 1) {
        const std::size_t plane = static_cast<std::size_t>(in_block / 3);
        // Kind 1 packs three 10-bit slots per word, from the high bits down: slot 0 uses bits
        // 20..29 of plane 0, and slot 4 uses bits 10..19 of plane 1.
        const int shift = 20 - 10 * (in_block % 3);
        const std::uint32_t packed =
            word(block_offset(block) + grid_start + plane * plane_bytes + node_bytes);
        return (packed >> shift) & 0x3FF;
    }
    const std::size_t plane = static_cast<std::size_t>(in_block / 2);
    const std::size_t at = block_offset(block) + grid_start + plane * plane_bytes + node_bytes +
                           2 * static_cast<std::size_t>(in_block % 2);
    return (std::uint32_t{byte(at)} << 8) | byte(at + 1);
}

std::size_t DeviceTableView::curve_offset(int block) const {
    return block_offset(block) + (kind_ == 1 ? 32864 : 96 + 65536);
}

std::uint32_t DeviceTableView::curve(int block, int index) const {
    return word(curve_offset(block) + 4 * static_cast<std::size_t>(index));
}

std::uint32_t DeviceTableView::slope(int block, int index) const {
    // The slopes start 64 bytes after the curve, that is, after 16 curve words.
    return word(curve_offset(block) + 64 + 4 * static_cast<std::size_t>(index));
}

} // namespace test_support
