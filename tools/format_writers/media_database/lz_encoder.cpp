/*
 * Implements a bit-and-byte LZ coder. LzTokenWriter emits each token as flag and field bits packed
 * into reserved 16-bit words, plus whole bytes appended to the code. lz_compress drives it
 * greedily: at each position it asks a MatchFinder for the longest reachable match of 3 or more
 * bytes, then for a 2-byte pair, and otherwise writes a literal. After each token every covered
 * position goes back into the finder, so later searches see all earlier data.
 */
#include "tools/format_writers/media_database/lz_encoder.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace media_db_builder {

namespace {

// The limits follow the field widths. Near distances fit one byte. Far distances are 256 plus 3, 4
// or 5 high bits and a byte (256 + 2047, 256 + 4095, 256 + 8191). A long length is at most 9 plus
// a byte, which is 264.
constexpr std::uint32_t near_limit = 255;
constexpr std::uint32_t far_base = 256;
constexpr std::uint32_t pair_far_limit = 2303;
constexpr std::uint32_t long_short_far_limit = 4351;
constexpr std::uint32_t long_far_limit = 8447;
constexpr std::uint32_t min_long = 3;
constexpr std::uint32_t max_long = 264;

void require(bool condition, const char* what) {
    if (!condition) {
        throw std::out_of_range(what);
    }
}

} // namespace

void LzTokenWriter::put_bits(std::uint32_t value, unsigned count) {
    // A new 16-bit word is reserved at the current end of the code whenever the reserved but
    // unwritten bits cannot hold the whole field. The field's first bits still fill the older
    // word, so a field can straddle two words. A first literal 0x41 therefore gives the bytes 01
    // 00 41.
    if (unassigned_bits_ < count) {
        words_.push_back(code_.size());
        code_.push_back(0);
        code_.push_back(0);
        unassigned_bits_ += 16;
    }
    for (unsigned i = 0; i < count; ++i) {
        // The front word is full, so writing moves to the next reserved word, which the
        // reservation above guarantees exists.
        if (next_bit_ == 16) {
            words_.pop_front();
            next_bit_ = 0;
        }
        if ((value >> i) & 1u) {
            code_[words_.front() + next_bit_ / 8] |=
                static_cast<std::uint8_t>(1u << (next_bit_ % 8));
        }
        ++next_bit_;
        --unassigned_bits_;
    }
}

void LzTokenWriter::put_byte(std::uint32_t value) {
    code_.push_back(static_cast<std::uint8_t>(value));
}

void LzTokenWriter::literal(std::uint8_t value) {
    put_bits(1, 1);
    put_byte(value);
}

void LzTokenWriter::pair_near(std::uint32_t distance) {
    require(distance >= 1 && distance <= near_limit, "near pair distance");
    // The prefix 0 0 0 marks a short pair. end_code uses the same prefix with distance 0, which is
    // why near pairs start at 1.
    put_bits(0, 1);
    put_bits(0, 1);
    put_bits(0, 1);
    put_byte(distance);
}

void LzTokenWriter::pair_far(std::uint32_t distance) {
    require(distance >= far_base && distance <= pair_far_limit, "far pair distance");
    put_bits(0, 1);
    put_bits(0, 1);
    put_bits(1, 1);
    // Distance minus 256 is split into 3 high bits and a low byte, so 2303 gives 7 and 0xFF.
    put_bits((distance - far_base) >> 8, 3);
    put_byte(distance - far_base);
}

void LzTokenWriter::long_match(std::uint32_t length, std::uint32_t distance) {
    require(length >= min_long && length <= max_long, "long match length");
    const bool far = distance > near_limit;
    require(distance <= (length < 6 ? long_short_far_limit : long_far_limit),
            "long match distance");
    put_bits(0, 1);
    put_bits(1, 1);
    put_bits(far ? 1 : 0, 1);
    // Lengths 3 to 5 give field values 0 to 2. A value of 3 means 6 or more and is followed by a
    // second field, where 3 again means 9 or more and a length byte follows. Length 20 gives
    // fields 3 and 3, then byte 11.
    put_bits(std::min(length, 6u) - 3, 2);
    if (length >= 6) {
        put_bits(std::min(length, 9u) - 6, 2);
    }
    if (far) {
        // Far long matches carry 4 high distance bits for lengths under 6 and 5 bits for longer
        // ones, which is why there are two distance limits.
        put_bits((distance - far_base) >> 8, length < 6 ? 4 : 5);
        put_byte(distance - far_base);
    } else {
        put_byte(distance);
    }
    if (length >= 9) {
        put_byte(length - 9);
    }
}

void LzTokenWriter::end_code() {
    put_bits(0, 1);
    put_bits(0, 1);
    put_bits(0, 1);
    put_byte(0);
}

namespace {

// The finder's tables. Kept from one compression to the next, so that
// packing many tables does not ask for fresh memory each time.
struct MatchTables {
    // heads holds the newest position per 3-byte hash, and previous holds, for each position, the
    // older position with the same hash. last_pair holds only the newest position per 2-byte hash,
    // with no chain.
    std::vector<std::size_t> heads;
    std::vector<std::size_t> previous;
    std::vector<std::size_t> last_pair;
};

// Positions of earlier 3-byte sequences, newest first, chained by hash.
class MatchFinder {
  public:
    MatchFinder(std::span<const std::uint8_t> data, MatchTables& tables)
        : data_(data), hash_bits_(std::clamp<unsigned>(std::bit_width(data.size()), 8, 16)),
          heads_(tables.heads), previous_(tables.previous), last_pair_(tables.last_pair) {
        // The table size grows with the input: 1000 bytes give bit_width 10 and so 1024 buckets,
        // clamped to between 256 and 65536. Reused tables are reset here, so no state carries over
        // from one compression to the next.
        heads_.assign(std::size_t{1} << hash_bits_, none);
        previous_.assign(data.size(), none);
        last_pair_.assign(std::size_t{1} << hash_bits_, none);
    }

    void insert(std::size_t position) {
        // Positions too near the end to hold three bytes, or two, are kept out of the matching
        // table, since hashing them would read past the data.
        if (position + 3 <= data_.size()) {
            const std::uint32_t key = hash(position);
            previous_[position] = heads_[key];
            heads_[key] = position;
        }
        if (position + 2 <= data_.size()) {
            last_pair_[pair_key(position)] = position;
        }
    }

    struct Match {
        std::uint32_t length = 0;
        std::uint32_t distance = 0;
    };

    Match longest(std::size_t position) const {
        Match best;
        // Matches are capped by the long form's maximum and by the bytes left. With fewer than 3
        // bytes left there is no long match.
        const std::size_t limit = std::min<std::size_t>(max_long, data_.size() - position);
        if (limit < min_long) {
            return best;
        }
        std::size_t candidate = heads_[hash(position)];
        for (int steps = 0; candidate != none && steps < max_chain; ++steps) {
            const std::size_t distance = position - candidate;
            // Chains run newest first, so once one candidate is too far away, every later one is
            // too.
            if (distance > long_far_limit) {
                break;
            }
            std::size_t length = 0;
            // A hash collision just yields a short or zero length, which the test below rejects.
            while (length < limit && data_[candidate + length] == data_[position + length]) {
                ++length;
            }
            const bool reachable =
                distance <= near_limit || length >= 6 || distance <= long_short_far_limit;
            // Only a strictly longer match replaces the best, so among equal lengths the nearest
            // candidate wins.
            if (length >= min_long && reachable && length > best.length) {
                best = {static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(distance)};
            }
            candidate = previous_[candidate];
        }
        return best;
    }

    std::uint32_t pair_distance(std::size_t position) const {
        if (position + 2 > data_.size()) {
            return 0;
        }
        const std::size_t candidate = last_pair_[pair_key(position)];
        // last_pair keeps one position per hash, so the bytes are compared to rule out a
        // collision.
        if (candidate == none || position - candidate > pair_far_limit ||
            data_[candidate] != data_[position] || data_[candidate + 1] != data_[position + 1]) {
            return 0;
        }
        return static_cast<std::uint32_t>(position - candidate);
    }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    static constexpr int max_chain = 64;

    // A multiplicative hash that keeps the top hash_bits bits of the 32-bit product.
    std::uint32_t spread(std::uint32_t v) const { return (v * 2654435761u) >> (32 - hash_bits_); }
    std::uint32_t hash(std::size_t p) const {
        return spread(data_[p] | (data_[p + 1] << 8) | (data_[p + 2] << 16));
    }
    std::uint32_t pair_key(std::size_t p) const { return spread(data_[p] | (data_[p + 1] << 8)); }

    std::span<const std::uint8_t> data_;
    unsigned hash_bits_;
    std::vector<std::size_t>& heads_;
    std::vector<std::size_t>& previous_;
    std::vector<std::size_t>& last_pair_;
};

} // namespace

std::vector<std::uint8_t> lz_compress(std::span<const std::uint8_t> data) {
    LzTokenWriter writer;
    // The tables are per thread, so concurrent calls do not share them while calls on one thread
    // reuse their memory.
    thread_local MatchTables tables;
    MatchFinder finder(data, tables);
    std::size_t position = 0;
    while (position < data.size()) {
        std::size_t step = 1;
        // For abcabcabc, positions 0 to 2 become literals. At position 3 the chain yields position
        // 0 with length 6 and distance 3, so one long match ends the input.
        if (const auto match = finder.longest(position); match.length != 0) {
            writer.long_match(match.length, match.distance);
            step = match.length;
        } else if (const std::uint32_t distance = finder.pair_distance(position); distance != 0) {
            if (distance <= near_limit) {
                writer.pair_near(distance);
            } else {
                writer.pair_far(distance);
            }
            step = 2;
        } else {
            writer.literal(data[position]);
        }
        // Every covered position is inserted in increasing order, which keeps the chains newest
        // first.
        for (std::size_t i = 0; i < step; ++i) {
            finder.insert(position + i);
        }
        position += step;
    }
    // Empty input gives an empty code, since no word is ever reserved.
    return writer.code();
}

} // namespace media_db_builder
