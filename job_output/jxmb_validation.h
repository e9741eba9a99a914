#pragma once

#include "job_output/jxmb_attr_set.h"

#include <cstddef>
#include <cstdint>

// The checks a set passes before its header is built; the first failing
// rule gives the result (job_output/jxmb_result.h), 0 when all pass.
std::int32_t JXMBLib_CheckAttr(const JXMBAttrSet& set) noexcept;
std::int32_t JXMBLib_CheckAttrM1(const JXMBAttrSetM1& set) noexcept;

// 0 when text (at least limit + 2 bytes) holds two zero bytes at an even
// offset of at most limit, else -1.
int JXMBLib_CheckUnicodeLength(const char* text, std::size_t limit) noexcept;

// 0 for a trailer mode of -1, 1 or 2, else 1005.
std::int32_t JXMBLib_CheckTrailerMode(std::int16_t mode) noexcept;
