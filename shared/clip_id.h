#pragma once

#include <cstdint>

// "ClipID" keeps the 16-bit media id of the media database in a signed 32-bit
// setting: the id is stored sign-extended (ids from 0x8000 up are stored
// negative), and its reader uses the low 16 bits.

constexpr std::int32_t clip_id_setting(std::uint16_t media_id) noexcept {
    return static_cast<std::int16_t>(media_id);
}

constexpr std::uint16_t clip_id_media_id(std::int32_t setting) noexcept {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(setting) & 0xFFFFu);
}
