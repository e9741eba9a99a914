#include "job_output/vralg_packbits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// The bytes not yet emitted never exceed this; it is also the longest record.
constexpr std::size_t segment_limit = 128;

constexpr bool little_endian = std::endian::native == std::endian::little;
constexpr std::uint64_t low_bits = 0x0101010101010101ULL;
constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
constexpr std::uint64_t seven_bits = 0x7F7F7F7F7F7F7F7FULL;

std::uint64_t load_word(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// 0x80 in every byte of word that is zero, 0 in every other byte.
std::uint64_t zero_byte_marks(std::uint64_t word) {
    return ~(((word & seven_bits) + seven_bits) | word) & high_bits;
}

// The first position p in [begin, end - 3] where the bytes p, p + 1 and p + 2
// are equal, or end when there is none. Eight neighbouring pairs are compared
// at once: photo and random rows rarely hold a run, and this scan is where
// they spend their time.
std::size_t find_run_of_three(const std::uint8_t* data, std::size_t begin, std::size_t end) {
    std::size_t position = begin;
    if constexpr (little_endian) {
        while (position + 9 <= end) {
            const std::uint64_t pairs =
                zero_byte_marks(load_word(data + position) ^ load_word(data + position + 1));
            const std::uint64_t triples = pairs & (pairs >> 8);
            if (triples != 0) {
                return position + static_cast<std::size_t>(std::countr_zero(triples)) / 8;
            }
            position += 7;
        }
    }
    for (; position + 3 <= end; ++position) {
        if (data[position] == data[position + 1] && data[position + 1] == data[position + 2]) {
            return position;
        }
    }
    return end;
}

// The end of the run of equal bytes that starts with three at start,
// scanning no further than limit.
std::size_t end_of_run(const std::uint8_t* data, std::size_t start, std::size_t limit) {
    const std::uint8_t value = data[start];
    std::size_t position = start + 3;
    if constexpr (little_endian) {
        const std::uint64_t pattern = low_bits * value;
        while (position + 8 <= limit) {
            const std::uint64_t difference = load_word(data + position) ^ pattern;
            if (difference != 0) {
                return position + static_cast<std::size_t>(std::countr_zero(difference)) / 8;
            }
            position += 8;
        }
    }
    while (position < limit && data[position] == value) {
        ++position;
    }
    return position;
}

std::uint8_t* put_literal(const std::uint8_t* bytes, std::size_t length, std::uint8_t* output) {
    *output++ = static_cast<std::uint8_t>(length - 1);
    // Short literals between short runs are common in dithered rows; a call
    // to the library copy costs more than they do.
    if (length <= 8) {
        for (std::size_t i = 0; i < length; ++i) {
            output[i] = bytes[i];
        }
    } else {
        std::memcpy(output, bytes, length);
    }
    return output + length;
}

std::uint8_t* put_repeat(std::uint8_t value, std::size_t length, std::uint8_t* output) {
    *output++ = static_cast<std::uint8_t>(257 - length);
    *output++ = value;
    return output;
}

} // namespace

std::size_t VRALG_PackBitsMaxSize(std::int32_t count) noexcept {
    if (count <= 0) {
        return 0;
    }
    const auto bytes = static_cast<std::size_t>(count);
    return bytes + (bytes + segment_limit - 1) / segment_limit;
}

std::int32_t VRALG_PackBits(const std::uint8_t* source, std::int32_t count, std::uint8_t* output,
                            std::size_t capacity) noexcept {
    if (count <= 0) {
        return 0;
    }
    const std::size_t worst_case = VRALG_PackBitsMaxSize(count);
    if (source == nullptr || output == nullptr || capacity < worst_case ||
        worst_case > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    const auto length = static_cast<std::size_t>(count);
    std::uint8_t* cursor = output;
    // Each pass takes one pending segment: up to 128 bytes from start. Runs of
    // two stay inside it; the first run of three or more ends it, as a literal
    // of the bytes before the run and a repeat of the run. A run is cut where
    // the segment reaches 128 bytes; what follows starts a new segment.
    std::size_t start = 0;
    while (start < length) {
        const std::size_t limit = std::min(length, start + segment_limit);
        const std::size_t run = find_run_of_three(source, start, limit);
        if (run == limit) {
            cursor = put_literal(source + start, limit - start, cursor);
            start = limit;
            continue;
        }
        const std::size_t run_end = end_of_run(source, run, limit);
        if (run > start) {
            cursor = put_literal(source + start, run - start, cursor);
        }
        cursor = put_repeat(source[run], run_end - run, cursor);
        start = run_end;
    }
    return static_cast<std::int32_t>(cursor - output);
}
