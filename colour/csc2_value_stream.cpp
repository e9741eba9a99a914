/*
 * Decodes a compressed table's grid values one channel at a time from a single MsbBitReader whose
 * position carries over between channels, so channels can only be read in stream order. A channel
 * starts with a raw value of 10 or 12 bits. Each later value comes from a difference. The count of
 * 0 bits before a 1 bit, up to three, picks one of four classes; after three 0 bits no terminating
 * 1 is read. The class then gives a payload width and a bias. Code type 6 subtracts each
 * difference from the running value, and code type 8 adds it.
 */
#include "colour/csc2_value_stream.h"

namespace {

// One class of the difference code: its payload width and how the payload v
// becomes the difference (v - low_bias below split, v - high_bias from it).
struct DifferenceClass {
    unsigned payload_bits;
    std::int32_t low_bias;
    std::uint32_t split;
    std::int32_t high_bias;
};

// Payloads are at most 13 bits wide, so every payload lies below no_split and low_bias always
// applies.
constexpr std::uint32_t no_split = 0xFFFFFFFFu;

// Code type 6 streams hold 10-bit values and subtract their differences.
constexpr unsigned raw_bits_6 = 10;
// Prefix "1" reads 7 bits less 32, giving -32..95. "01" reads nothing and gives 0. "001" reads 8
// bits: below 160 less 192 gives -192..-33, and from 160 less 64 gives 96..191. "000" reads 11
// bits less 1024.
constexpr DifferenceClass classes_6[4] = {
    {7, 32, no_split, 32}, {0, 0, no_split, 0}, {8, 192, 160, 64}, {11, 1024, no_split, 1024}};

// Code type 8 streams hold 12-bit values and add their differences.
constexpr unsigned raw_bits_8 = 12;
// Prefix "1" gives 0. "01" reads 8 bits less 128, giving -128..127. "001" reads 9 bits: below 256
// less 384 gives -384..-129, and from 256 less 128 gives 128..383. "000" reads 13 bits less 4096.
constexpr DifferenceClass classes_8[4] = {
    {0, 0, no_split, 0}, {8, 128, no_split, 128}, {9, 384, 256, 128}, {13, 4096, no_split, 4096}};

} // namespace

// An entry no longer than stream_offset yields a stream of zero bits, so the first read fails.
Csc2ValueStream::Csc2ValueStream(const std::uint8_t* entry, std::uint32_t entry_size,
                                 std::uint8_t code_type) noexcept
    : bits_(MsbBitReader::whole_words(entry + stream_offset,
                                      entry_size > stream_offset ? entry_size - stream_offset : 0)),
      code_type_(code_type) {}

bool Csc2ValueStream::read_difference(std::int32_t& difference) noexcept {
    unsigned class_index = 0;
    std::uint32_t bit = 0;
    // class_index counts the leading 0 bits. At three the loop stops without reading a terminator.
    while (class_index < 3) {
        if (!bits_.read(1, bit)) {
            return false;
        }
        if (bit == 1) {
            break;
        }
        ++class_index;
    }
    const DifferenceClass& code = (code_type_ == 6 ? classes_6 : classes_8)[class_index];
    std::uint32_t payload = 0;
    // A zero-width read succeeds even at the end of the stream, so the zero-payload classes cost
    // only their prefix.
    if (!bits_.read(code.payload_bits, payload)) {
        return false;
    }
    const std::int32_t value = static_cast<std::int32_t>(payload);
    // Example, code type 6 with prefix "001": payload 170 is at least 160, so the difference is
    // 170 - 64 = 106.
    difference = value - (payload < code.split ? code.low_bias : code.high_bias);
    return true;
}

bool Csc2ValueStream::decode_channel(std::uint16_t (&values)[device_table::node_count]) noexcept {
    std::uint32_t raw = 0;
    if (!bits_.read(code_type_ == 6 ? raw_bits_6 : raw_bits_8, raw)) {
        return false;
    }
    std::uint16_t value = static_cast<std::uint16_t>(raw);
    values[0] = value;
    // Node 0 takes the raw value and nodes 1..4095 each take one difference. Any failed read stops
    // the channel part way through.
    for (std::uint32_t node = 1; node < device_table::node_count; ++node) {
        std::int32_t difference = 0;
        if (!read_difference(difference)) {
            return false;
        }
        const std::int32_t signed_difference = code_type_ == 6 ? -difference : difference;
        // Example, code type 6: a value of 300 with a difference of 106 becomes 194. The uint16_t
        // cast wraps any result below 0 or above 65535.
        value = static_cast<std::uint16_t>(value + signed_difference);
        values[node] = value;
    }
    return true;
}
