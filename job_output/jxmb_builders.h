#pragma once

#include "job_output/jxmb_attr_set.h"

#include <cstddef>
#include <cstdint>

// Appends a packet of length bytes to the caller's output of the given
// capacity (0 when the caller only asks for the size) at the running total:
// it is copied only when it fits whole, and the total grows by its length in
// every case. 0 when it fitted, else 103; once a packet does not fit, no
// later one does.
std::int32_t JXMBLib_AppendPacket(std::uint32_t capacity, const std::uint8_t* packet,
                                  std::size_t length, std::uint32_t& total,
                                  std::uint8_t* output) noexcept;

// Build the header or trailer of a validated set into output, whose capacity
// size gives. 0 when everything fitted, 103 when not; in both cases size
// becomes the total size. 102 when a work area could not be had, and 1014
// when the date conversion refuses the set's date (size unchanged then).
std::int32_t JXMBLib_BuildHeader(const JXMBAttrSet& set, std::uint8_t* output,
                                 std::uint32_t& size) noexcept;
std::int32_t JXMBLib_BuildHeaderM1(const JXMBAttrSetM1& set, std::uint8_t* output,
                                   std::uint32_t& size) noexcept;
std::int32_t JXMBLib_BuildTrailer(const JXMBAttrSet& set, std::uint8_t* output,
                                  std::uint32_t& size) noexcept;
std::int32_t JXMBLib_BuildTrailerM1(const JXMBAttrSetM1& set, std::uint8_t* output,
                                    std::uint32_t& size) noexcept;

// One data packet from the input: with size missing 104; with size 0 or at
// most 21, size := 65555 and 103; with input, *input, left or output missing
// 104. Otherwise size is lowered to 65555 at most and the packet carries
// d = min(*left, size - 21, 65534) bytes, flagged as the last only when last
// is set and d == *left; size := d + 21, *input advances by d, *left drops by
// d; 0 when nothing is left, else 9001.
std::int32_t JXMBLib_PacketizeData(const std::uint8_t** input, std::uint32_t* left,
                                   std::uint8_t* output, std::uint32_t* size,
                                   std::uint8_t last) noexcept;
