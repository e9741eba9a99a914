#pragma once

#include <cstddef>
#include <cstdint>

// Reads bit fields of up to 32 bits, most significant bit first, from bytes
// that hold bit_count bits of data. A read that would pass the last of them
// fails and reads nothing.
class MsbBitReader {
  public:
    MsbBitReader(const std::uint8_t* data, std::uint64_t bit_count) noexcept
        : data_(data), bit_count_(bit_count) {}

    // A stream that is loaded in whole 32-bit words: the bits after the last
    // whole word among length bytes are not data.
    static MsbBitReader whole_words(const std::uint8_t* data, std::size_t length) noexcept {
        return {data, std::uint64_t{length / 4} * 32};
    }

    bool read(unsigned count, std::uint32_t& bits) noexcept {
        if (count > bit_count_ - position_) {
            return false;
        }
        bits = 0;
        while (count > 0) {
            const unsigned byte = data_[position_ >> 3];
            const unsigned available = 8 - static_cast<unsigned>(position_ & 7);
            const unsigned taken = count < available ? count : available;
            bits = (bits << taken) | ((byte >> (available - taken)) & ((1u << taken) - 1));
            position_ += taken;
            count -= taken;
        }
        return true;
    }

  private:
    const std::uint8_t* data_;
    std::uint64_t bit_count_;
    std::uint64_t position_ = 0;
};
