#include "colour/csc1_grid_decoding.h"

#include "colour/csc1_reduction.h"
#include "colour/msb_bit_reader.h"

namespace {

template <typename Element> class GridWriter {
  public:
    GridWriter(void* grid, unsigned stored_bits, bool precision_14_bit)
        : grid_(static_cast<Element*>(grid)), stored_bits_(stored_bits),
          precision_14_bit_(precision_14_bit) {}

    void put(std::uint32_t node, unsigned channel, std::uint32_t stored) const noexcept {
        grid_[4 * static_cast<std::size_t>(node) + channel] =
            static_cast<Element>(csc1_reduce_stored(stored, stored_bits_, precision_14_bit_));
    }

  private:
    Element* grid_;
    unsigned stored_bits_;
    bool precision_14_bit_;
};

// Encodings 0 to 3 are one continuous bit stream of all values in node order:
// the groups of two (or four) nodes end on byte boundaries, and only the final
// partial group is padded.
template <typename Element>
bool decode_packed(const std::uint8_t* data, std::size_t length, unsigned bits, std::uint32_t nodes,
                   const GridWriter<Element>& grid) noexcept {
    MsbBitReader stream(data, std::uint64_t{length} * 8);
    for (std::uint32_t node = 0; node < nodes; ++node) {
        for (unsigned channel = 0; channel < 3; ++channel) {
            std::uint32_t stored = 0;
            if (!stream.read(bits, stored)) {
                return false;
            }
            grid.put(node, channel, stored);
        }
    }
    return true;
}

// The difference d of one node, subtracted from the running value: a class
// prefix ("1", "01", "001" or "000") and the class's payload.
bool read_difference(MsbBitReader& stream, std::int32_t& d) noexcept {
    static constexpr unsigned payload_bits[4] = {5, 6, 9, 0};
    unsigned kind = 0;
    for (std::uint32_t bit = 0; kind < 3; ++kind) {
        if (!stream.read(1, bit)) {
            return false;
        }
        if (bit == 1) {
            break;
        }
    }
    std::uint32_t v = 0;
    if (!stream.read(payload_bits[kind], v)) {
        return false;
    }
    const auto payload = static_cast<std::int32_t>(v);
    switch (kind) {
    case 0:
        d = payload - 16;
        break;
    case 1:
        d = payload - (payload < 48 ? 64 : 32);
        break;
    case 2:
        d = payload - 256;
        break;
    default:
        d = 0;
        break;
    }
    return true;
}

// A valid stream's running value is always a grid value of 0..255; anything
// else is a corrupt table whose values would wrap in the kernels.
template <typename Element>
bool decode_differences(const std::uint8_t* data, std::size_t length, std::uint32_t nodes,
                        const GridWriter<Element>& grid) noexcept {
    // The stream is loaded in whole big-endian words; bits beyond the last
    // whole word of the table are not data, so a stream that needs them is
    // truncated.
    MsbBitReader stream = MsbBitReader::whole_words(data, length);
    for (unsigned channel = 0; channel < 3; ++channel) {
        std::uint32_t first = 0;
        if (!stream.read(8, first)) {
            return false;
        }
        std::int32_t value = static_cast<std::int32_t>(first);
        grid.put(0, channel, first);
        for (std::uint32_t node = 1; node < nodes; ++node) {
            std::int32_t d = 0;
            if (!read_difference(stream, d)) {
                return false;
            }
            value -= d;
            if (value < 0 || value > 255) {
                return false;
            }
            grid.put(node, channel, static_cast<std::uint32_t>(value));
        }
    }
    return true;
}

// Bits per stored value of the encodings 0 to 3 and 7.
unsigned stored_bits(std::uint32_t encoding) noexcept {
    switch (encoding) {
    case 0:
        return 16;
    case 1:
        return 12;
    case 2:
        return 10;
    default:
        return 8;
    }
}

template <typename Element>
bool decode(const std::uint8_t* data, std::size_t length, std::uint32_t encoding,
            std::uint32_t nodes, bool precision_14_bit, void* grid) noexcept {
    const unsigned bits = stored_bits(encoding);
    const GridWriter<Element> writer(grid, bits, precision_14_bit);
    if (encoding == 7) {
        return decode_differences(data, length, nodes, writer);
    }
    return encoding <= 3 && decode_packed(data, length, bits, nodes, writer);
}

} // namespace

bool csc1_decode_grid(const std::uint8_t* data, std::size_t length, std::uint32_t encoding,
                      std::uint32_t nodes, bool precision_14_bit, void* grid) noexcept {
    return precision_14_bit ? decode<std::uint16_t>(data, length, encoding, nodes, true, grid)
                            : decode<std::uint8_t>(data, length, encoding, nodes, false, grid);
}
