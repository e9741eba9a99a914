#include "media_database/clip3_lz_decode.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// Most literal runs and matches are a few bytes long; a plain loop beats a
// call to memcpy for those.
constexpr std::size_t short_copy = 16;

void copy_bytes(std::uint8_t* target, const std::uint8_t* source, std::size_t count) {
    if (count >= short_copy) {
        std::memcpy(target, source, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        target[i] = source[i];
    }
}

// Flag bits and plain bytes share one read position in the code: a flag word
// is fetched when the held bits run short, and every byte taken afterwards
// lies behind it.
class LzCodeReader {
  public:
    LzCodeReader(const std::uint8_t* code, std::size_t size) : code_(code), size_(size) {}

    bool ensure_bits(unsigned count) { return held_ >= count || refill(); }

    bool take_bits(unsigned count, std::uint32_t& value) {
        if (!ensure_bits(count)) {
            return false;
        }
        value = bits_ & ((1u << count) - 1);
        bits_ >>= count;
        held_ -= count;
        return true;
    }

    bool take_byte(std::uint32_t& value) {
        if (position_ >= size_) {
            return false;
        }
        value = code_[position_++];
        return true;
    }

    // The next flag bit; at least one must be held.
    bool next_bit_set() const { return (bits_ & 1u) != 0; }
    void drop_bit() {
        bits_ >>= 1;
        --held_;
    }

    // Held flag bits that mark literals. No refill happens while they are
    // taken, so their bytes lie back to back at the read position and can be
    // copied in one go.
    std::size_t literal_run(std::size_t limit) const {
        if (position_ >= size_) {
            return 0;
        }
        const std::size_t ones = static_cast<std::size_t>(std::countr_one(bits_));
        return std::min({ones, limit, size_ - position_});
    }

    void copy_literals(std::uint8_t* output, std::size_t count) {
        copy_bytes(output, code_ + position_, count);
        position_ += count;
        bits_ >>= count;
        held_ -= static_cast<unsigned>(count);
    }

  private:
    // The last flag word of a stream may end one byte past the code; that
    // byte reads as zero. Nothing further past the end is ever taken.
    bool refill() {
        if (position_ >= size_) {
            return false;
        }
        std::uint32_t word = code_[position_];
        if (position_ + 1 < size_) {
            word |= std::uint32_t{code_[position_ + 1]} << 8;
        }
        bits_ |= word << held_;
        held_ += 16;
        position_ += 2;
        return true;
    }

    const std::uint8_t* code_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::uint32_t bits_ = 0;
    unsigned held_ = 0;
};

struct LzMatch {
    std::uint32_t length = 0;
    std::uint32_t distance = 0;
};

std::uint32_t far_distance(std::uint32_t high_bits, std::uint32_t low_byte) {
    return (high_bits << 8) + low_byte + 256;
}

// The two-byte form: a near distance of 1 to 255 or a far one of 256 to 2303.
// A near distance byte of 0 is the end code, reported as a match of length 0.
bool read_pair_match(LzCodeReader& in, LzMatch& match) {
    std::uint32_t far = 0;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    if (!in.take_bits(1, far)) {
        return false;
    }
    if (far != 0) {
        if (!in.take_bits(3, high) || !in.take_byte(low)) {
            return false;
        }
        match = {2, far_distance(high, low)};
        return true;
    }
    if (!in.take_byte(low)) {
        return false;
    }
    match = {low == 0 ? 0u : 2u, low};
    return true;
}

// The long form: lengths 3 to 5, 6 to 8, or 9 to 264 with a length byte; near
// distances up to 255, far ones up to 4351 (lengths 3 to 5) or 8447.
bool read_long_match(LzCodeReader& in, LzMatch& match) {
    std::uint32_t far = 0;
    std::uint32_t length_code = 0;
    std::uint32_t extension = 0;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    if (!in.take_bits(1, far) || !in.take_bits(2, length_code)) {
        return false;
    }
    std::uint32_t length = length_code + 3;
    if (length == 6) {
        if (!in.take_bits(2, extension)) {
            return false;
        }
        length += extension;
    }
    std::uint32_t distance = 0;
    if (far != 0) {
        if (!in.take_bits(length < 6 ? 4 : 5, high) || !in.take_byte(low)) {
            return false;
        }
        distance = far_distance(high, low);
    } else if (!in.take_byte(distance)) {
        return false;
    }
    if (length == 9) {
        if (!in.take_byte(extension)) {
            return false;
        }
        length += extension;
    }
    match = {length, distance};
    return true;
}

// Copies byte by byte when source and destination overlap, so that a distance
// shorter than the length repeats the pattern (a distance of 0 leaves the
// bytes as they are).
void copy_match(std::uint8_t* output, std::size_t written, std::size_t length,
                std::size_t distance) {
    std::uint8_t* target = output + written;
    const std::uint8_t* source = target - distance;
    if (distance >= length) {
        copy_bytes(target, source, length);
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        target[i] = source[i];
    }
}

} // namespace

int clip3LzDecode(const std::uint8_t* code, std::uint32_t code_size, std::uint8_t* output,
                  std::uint32_t size) noexcept {
    if (size == 0) {
        return 1;
    }
    if (code == nullptr || output == nullptr) {
        return 0;
    }
    LzCodeReader in(code, code_size);
    std::size_t written = 0;
    while (written < size) {
        const std::size_t remaining = size - written;
        if (!in.ensure_bits(1)) {
            return 0;
        }
        if (in.next_bit_set()) {
            const std::size_t run = in.literal_run(remaining);
            if (run == 0) {
                // No byte left in the code for the literal.
                return 0;
            }
            in.copy_literals(output + written, run);
            written += run;
            continue;
        }
        in.drop_bit();
        std::uint32_t long_form = 0;
        if (!in.take_bits(1, long_form)) {
            return 0;
        }
        // With one byte left the two-byte form cannot fit, whatever the bit says.
        const bool pair = long_form == 0 && remaining >= 2;
        LzMatch match;
        if (!(pair ? read_pair_match(in, match) : read_long_match(in, match))) {
            return 0;
        }
        if (match.length == 0) {
            return 1;
        }
        if (match.distance > written) {
            return 0;
        }
        const std::size_t length = std::min<std::size_t>(match.length, remaining);
        copy_match(output, written, length, match.distance);
        written += length;
    }
    return 1;
}
