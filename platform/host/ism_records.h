#pragma once

// The host's image-source records. A shared image whose pixels the host does
// not hold in memory comes with an image source: the device asks it for the
// image strip by strip with a request record, gets a strip record back and
// returns it through the release callback. The layouts are the host's (byte
// offsets on 64-bit little-endian machines, checked below); fields marked
// "host" are the host's own and only passed on.
#include <cstddef>
#include <cstdint>

struct Ism_Request;
struct Ism_Strip;

// Gives the strip the request asks for, or null. context is the address of
// the source's context field.
using Ism_Request_Callback = Ism_Strip* (*)(Ism_Request* request, void* user_data, void** context);
// Takes back a strip that the request callback gave; context is the value of
// the source's context field.
using Ism_Release_Callback = void (*)(Ism_Strip* strip, void* user_data, void* context);

struct Ism_Source {
    std::uint8_t host_head[0x18];
    // The image's rectangle in source coordinates, limits inclusive.
    std::int32_t left;
    std::int32_t bottom;
    std::int32_t right;
    std::int32_t top;
    Ism_Request_Callback request;
    Ism_Release_Callback release;
    std::uint64_t host_value_64; // host: passed on in the request
    std::uint32_t host_value_32; // host: its low 16 bits passed on in the request
    std::uint8_t host_gap_44[4];
    double host_values[9]; // host: passed on in the request
    // A colour as three values; their low bytes are passed on in the request.
    std::uint32_t color[3];
    std::uint8_t host_gap_9c[8];
    // 1 asks the device to draw the strips straight into its page, without
    // a temporary image.
    std::uint8_t direct;
    std::uint8_t host_gap_a5[11];
    void* user_data;
    void* context;
    std::uint8_t host_gap_c0[4];
    // 1 while a strip is requested or held by the device.
    std::uint8_t busy;
    std::uint8_t host_tail[3];
};

// A colour of three bytes; the first two may hold one 16-bit value instead.
struct Ism_Color {
    std::uint8_t bytes[3];
    std::uint8_t unused;
};

// One palette entry of a request.
struct Ism_Palette_Entry {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

namespace ism_kind {
inline constexpr std::int32_t one_bit = 0;    // 1 bit per pixel, 1 = the palette's entry 1
inline constexpr std::int32_t one_byte = 1;   // 8-bit palette indexes, or 2-bit codes
inline constexpr std::int32_t four_bytes = 3; // red, green, blue, alpha in memory order
} // namespace ism_kind

struct Ism_Request {
    // The strip's rectangle in source coordinates, limits inclusive, twice.
    std::int32_t left;
    std::int32_t first_row;
    std::int32_t right;
    std::int32_t last_row;
    std::int32_t area_copy[4];
    std::uint64_t host_value_64; // from the source
    std::int32_t kind;           // ism_kind
    std::int32_t zero_2c;
    std::uint16_t host_value_16; // from the source
    std::int16_t bits_per_pixel; // 1, 2, 8 or 32
    Ism_Color color_a;
    Ism_Color color_b;
    Ism_Color color_c;
    std::int64_t serial;
    Ism_Palette_Entry* palette;
    std::uint16_t zero_50;
    std::uint8_t gap_52[6];
    double one;            // 1.0
    double host_values[9]; // from the source
    std::uint8_t zero_a8;
    std::uint8_t gap_a9[7];
    std::uint64_t zero_b0;
    std::int32_t zero_b8[2];
    // The clip contour's points as (x, y) pairs, or null without clipping.
    std::int32_t* clip_outline;
    std::int32_t clip_value_32; // from the clip contour set
    std::uint8_t gap_cc[4];
    std::uint64_t clip_value_64; // from the clip contour set
    std::int32_t zero_d8[3];
    std::int16_t strip_count;
    std::int16_t strip_number; // from 1
};

struct Ism_Strip {
    // The strip's rows, its highest row first, stride bytes apart.
    const std::uint8_t* data;
    std::int32_t stride;
    std::uint8_t host_gap_0c[12];
    std::int16_t error;        // not 0 ends the drawing
    std::int16_t second_error; // not 0 ends the drawing
    std::uint8_t host_tail[4];
};

static_assert(offsetof(Ism_Source, left) == 0x18);
static_assert(offsetof(Ism_Source, request) == 0x28);
static_assert(offsetof(Ism_Source, release) == 0x30);
static_assert(offsetof(Ism_Source, host_value_64) == 0x38);
static_assert(offsetof(Ism_Source, host_value_32) == 0x40);
static_assert(offsetof(Ism_Source, host_values) == 0x48);
static_assert(offsetof(Ism_Source, color) == 0x90);
static_assert(offsetof(Ism_Source, direct) == 0xA4);
static_assert(offsetof(Ism_Source, user_data) == 0xB0);
static_assert(offsetof(Ism_Source, context) == 0xB8);
static_assert(offsetof(Ism_Source, busy) == 0xC4);
static_assert(sizeof(Ism_Source) == 0xC8);

static_assert(offsetof(Ism_Request, area_copy) == 0x10);
static_assert(offsetof(Ism_Request, host_value_64) == 0x20);
static_assert(offsetof(Ism_Request, kind) == 0x28);
static_assert(offsetof(Ism_Request, zero_2c) == 0x2C);
static_assert(offsetof(Ism_Request, host_value_16) == 0x30);
static_assert(offsetof(Ism_Request, bits_per_pixel) == 0x32);
static_assert(offsetof(Ism_Request, color_a) == 0x34);
static_assert(offsetof(Ism_Request, color_b) == 0x38);
static_assert(offsetof(Ism_Request, color_c) == 0x3C);
static_assert(offsetof(Ism_Request, serial) == 0x40);
static_assert(offsetof(Ism_Request, palette) == 0x48);
static_assert(offsetof(Ism_Request, zero_50) == 0x50);
static_assert(offsetof(Ism_Request, one) == 0x58);
static_assert(offsetof(Ism_Request, host_values) == 0x60);
static_assert(offsetof(Ism_Request, zero_a8) == 0xA8);
static_assert(offsetof(Ism_Request, zero_b0) == 0xB0);
static_assert(offsetof(Ism_Request, zero_b8) == 0xB8);
static_assert(offsetof(Ism_Request, clip_outline) == 0xC0);
static_assert(offsetof(Ism_Request, clip_value_32) == 0xC8);
static_assert(offsetof(Ism_Request, clip_value_64) == 0xD0);
static_assert(offsetof(Ism_Request, zero_d8) == 0xD8);
static_assert(offsetof(Ism_Request, strip_count) == 0xE4);
static_assert(offsetof(Ism_Request, strip_number) == 0xE6);
static_assert(sizeof(Ism_Request) == 0xE8);

static_assert(offsetof(Ism_Strip, stride) == 0x08);
static_assert(offsetof(Ism_Strip, error) == 0x18);
static_assert(offsetof(Ism_Strip, second_error) == 0x1A);
static_assert(sizeof(Ism_Strip) == 0x20);
