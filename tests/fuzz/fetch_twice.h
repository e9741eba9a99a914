#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace fuzz_tables {

// Larger tables are only queried, to keep the fuzzers' memory small.
inline constexpr std::uint32_t largest_fill = 1u << 20;

// A table read by the two-call protocol: fetch(nullptr, 0) gives the size,
// then fetch(output, size) fills an allocation of exactly that size and must
// give 0 or the same size.
template <typename Fetch> void fetch_twice(Fetch fetch) {
    const std::uint32_t size = fetch(nullptr, 0);
    if (size == 0 || size > largest_fill) {
        return;
    }
    const auto output = std::make_unique<std::uint8_t[]>(size);
    const std::uint32_t filled = fetch(output.get(), size);
    if (filled != 0 && filled != size) {
        std::abort();
    }
}

} // namespace fuzz_tables
