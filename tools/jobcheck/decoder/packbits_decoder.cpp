#include "tools/jobcheck/decoder/packbits_decoder.h"

#include <algorithm>

namespace jobcheck {

namespace {

constexpr std::uint8_t no_operation = 0x80;

bool is_literal(std::uint8_t header) {
    return header < 0x80;
}

std::size_t literal_length(std::uint8_t header) {
    return std::size_t{header} + 1;
}

std::size_t repeat_length(std::uint8_t header) {
    return 257 - std::size_t{header};
}

} // namespace

std::optional<std::size_t> packbits_decoded_size(std::span<const std::uint8_t> data) {
    std::size_t decoded = 0;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::uint8_t header = data[at++];
        if (is_literal(header)) {
            const std::size_t length = literal_length(header);
            if (data.size() - at < length) {
                return std::nullopt;
            }
            at += length;
            decoded += length;
        } else if (header != no_operation) {
            if (at == data.size()) {
                return std::nullopt;
            }
            ++at;
            decoded += repeat_length(header);
        }
    }
    return decoded;
}

void packbits_decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    std::size_t at = 0;
    std::size_t written = 0;
    while (at < data.size()) {
        const std::uint8_t header = data[at++];
        if (is_literal(header)) {
            const std::size_t length = literal_length(header);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), length,
                        out.begin() + static_cast<std::ptrdiff_t>(written));
            at += length;
            written += length;
        } else if (header != no_operation) {
            const std::size_t length = repeat_length(header);
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(written), length, data[at++]);
            written += length;
        }
    }
}

} // namespace jobcheck
