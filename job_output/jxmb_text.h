#pragma once

#include <cstddef>
#include <cstdint>

// The length in bytes of the text in a fixed-size text field: up to the first
// zero byte for 8-bit text; for UCS-2 (charset jxmb_charset_ucs2) up to the
// first two zero bytes at an even offset, so that a character such as U+0100
// stored next to another cannot end the text early. A field without a
// terminator counts whole; nothing past field_size is read.
std::size_t jxmb_text_length(std::uint16_t charset, const char* field,
                             std::size_t field_size) noexcept;
