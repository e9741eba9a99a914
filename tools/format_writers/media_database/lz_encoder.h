#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace media_db_builder {

// Writes compressed table code token by token, so that every token form can
// be tested by hand. Flag and field bits go LSB first into 16-bit words that
// are reserved at the end of the code at the moment the decoder will fetch
// them; literal, distance and length bytes follow in token order. Arguments
// outside a form's range throw std::out_of_range.
class LzTokenWriter {
  public:
    void literal(std::uint8_t value);
    // Two bytes at a distance of 1 to 255.
    void pair_near(std::uint32_t distance);
    // Two bytes at a distance of 256 to 2303.
    void pair_far(std::uint32_t distance);
    // 3 to 264 bytes. Distances up to 255 take the near form (0 included),
    // larger ones the far form: up to 4351 for lengths 3 to 5, up to 8447
    // for longer matches.
    void long_match(std::uint32_t length, std::uint32_t distance);
    void end_code();

    const std::vector<std::uint8_t>& code() const { return code_; }

  private:
    void put_bits(std::uint32_t value, unsigned count);
    void put_byte(std::uint32_t value);

    std::vector<std::uint8_t> code_;
    std::deque<std::size_t> words_;
    unsigned next_bit_ = 0;
    unsigned unassigned_bits_ = 0;
};

// Greedy compression of a whole buffer with a hash-chain matcher over the
// full distance range; the decoder must return exactly `data` from it.
std::vector<std::uint8_t> lz_compress(std::span<const std::uint8_t> data);

} // namespace media_db_builder
