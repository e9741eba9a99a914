#pragma once

#include <cstdint>
#include <cstring>

// The fixed head at the start of every conversion object. The caller may place
// the object at any address, so the head is only ever copied in and out with
// memcpy, and it locates its arrays by offsets from the object's start.
struct Csc1Head;

using Csc1RowKernel = void (*)(const Csc1Head& head, const std::uint8_t* object, const void* in,
                               const std::uint8_t* mask, std::uint32_t count, void* out);

enum class Csc1Type : std::uint8_t { table, gray, thrh, blck };

struct Csc1Head {
    std::uint32_t flags;
    std::uint32_t magic;
    std::uint32_t version;
    std::uint8_t input_count;
    std::uint8_t output_count;
    std::uint8_t output_channels;
    std::uint8_t grid_points;
    std::uint8_t encoding;
    Csc1Type type;
    std::uint32_t layout;
    std::uint32_t node_offset[3];
    std::uint32_t grid_offset;
    std::uint32_t index_offset[3];
    std::uint32_t reciprocal_offset[3];
    // The last grid node, already in the output sample width: paper white.
    std::uint16_t white[3];
    Csc1RowKernel row_kernel;
};

// Every object size reported to callers reserves 440 bytes for the head.
inline constexpr std::uint32_t csc1_head_size = 440;
static_assert(sizeof(Csc1Head) <= csc1_head_size);

inline Csc1Head csc1_read_head(const void* object) noexcept {
    Csc1Head head;
    std::memcpy(&head, object, sizeof head);
    return head;
}

inline void csc1_write_head(void* object, const Csc1Head& head) noexcept {
    std::memcpy(object, &head, sizeof head);
}
