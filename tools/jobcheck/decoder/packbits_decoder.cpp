/*
 * Decodes PackBits in two passes over the same record walker. packbits_decoded_size counts the
 * output bytes and rejects cut-short records. packbits_decode then writes into a buffer of exactly
 * that size. Because both passes share the walker, they agree on every record.
 */
#include "tools/jobcheck/decoder/packbits_decoder.h"

#include <algorithm>

namespace jobcheck {

namespace {

constexpr std::uint8_t no_operation = 0x80;

// Walks the records of PackBits data: literal(position, length) for each
// literal record, repeat(byte, length) for each repeat record. False when the
// last record is cut short.
template <typename Literal, typename Repeat>
bool for_each_record(std::span<const std::uint8_t> data, Literal literal, Repeat repeat) {
    std::size_t at = 0;
    while (at < data.size()) {
        const std::uint8_t header = data[at++];
        if (header < 0x80) {
            // A header of 0..127 is followed by header + 1 literal bytes. For example, 0x02 brings
            // 3 literal bytes.
            const std::size_t length = std::size_t{header} + 1;
            if (data.size() - at < length) {
                return false;
            }
            literal(at, length);
            at += length;
        } else if (header != no_operation) {
            if (at == data.size()) {
                return false;
            }
            // The repeat count is 257 minus the header. For example, 0xFF gives 2 and 0x81 gives
            // 128.
            repeat(data[at++], 257 - std::size_t{header});
        }
    }
    return true;
}

} // namespace

std::optional<std::size_t> packbits_decoded_size(std::span<const std::uint8_t> data) {
    std::size_t decoded = 0;
    // One lambda serves both record kinds, and it ignores its first argument, which is either a
    // position or a byte.
    const auto count = [&decoded](auto, std::size_t length) { decoded += length; };
    if (!for_each_record(data, count, count)) {
        return std::nullopt;
    }
    return decoded;
}

// out must hold exactly the size that packbits_decoded_size returned for the same data. The
// walker's result is not checked here.
void packbits_decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    auto next = out.begin();
    for_each_record(
        data,
        [&](std::size_t position, std::size_t length) {
            next = std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), length, next);
        },
        [&](std::uint8_t byte, std::size_t length) { next = std::fill_n(next, length, byte); });
}

} // namespace jobcheck
