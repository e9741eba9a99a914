#pragma once

#include "job_output/jxmb_attr_set.h"
#include "job_output/jxmb_result.h"

#include <cstdint>

// The job-attribute library: turns an attribute set and a stream of print
// data into job-attribute packets. Results are the codes of
// job_output/jxmb_result.h; the library never prints. Headers and trailers
// follow the two-call size protocol: call with size 0 (buffer may be null)
// to get 103 and the size, then again with a buffer of that size to get 0. A
// buffer too small receives the packets that fit, then 103 and the total.

// Handle style: the set's stamp says whether it is open, and in which
// variant. Checks run in the order 104 (argument missing), 105 (the other
// variant's stamp), 101 (not open in this variant), validation, build.

// Fills the defaults and stamps the set; 105 when it carries the M1 stamp.
std::int32_t JXMBLib_Open(JXMBAttrSet* set) noexcept;
// Clears the stamp; 101 when the set is not open.
std::int32_t JXMBLib_Close(JXMBAttrSet* set) noexcept;
std::int32_t JXMBLib_CreateHeader(JXMBAttrSet* set, std::uint8_t* buffer,
                                  std::uint32_t* size) noexcept;
std::int32_t JXMBLib_CreateTrailer(JXMBAttrSet* set, std::uint8_t* buffer,
                                   std::uint32_t* size) noexcept;
// One data packet from *input (left bytes); see JXMBLib_PacketizeData in
// job_output/jxmb_builders.h. 9001 while input is left.
std::int32_t JXMBLib_GetData(JXMBAttrSet* set, const std::uint8_t** input, std::uint32_t* left,
                             std::uint8_t* buffer, std::uint32_t* size, std::uint8_t last) noexcept;

std::int32_t JXMBLib_OpenM1(JXMBAttrSetM1* set) noexcept;
std::int32_t JXMBLib_CloseM1(JXMBAttrSetM1* set) noexcept;
std::int32_t JXMBLib_CreateHeaderM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                    std::uint32_t* size) noexcept;
std::int32_t JXMBLib_CreateTrailerM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                     std::uint32_t* size) noexcept;
std::int32_t JXMBLib_GetDataM1(JXMBAttrSetM1* set, const std::uint8_t** input, std::uint32_t* left,
                               std::uint8_t* buffer, std::uint32_t* size,
                               std::uint8_t last) noexcept;

// Global-state style: a process-wide flag per variant, set by its
// initialisation and cleared by its termination, stands in for the stamp.
// Initialising one variant while the other is initialised gives 105.

std::int32_t JXMBLib_InitGlobal(JXMBAttrSet* set) noexcept;
void JXMBLib_TermGlobal() noexcept;
std::int32_t JXMBLib_CreateHeaderGlobal(JXMBAttrSet* set, std::uint8_t* buffer,
                                        std::uint32_t* size) noexcept;
std::int32_t JXMBLib_CreateTrailerGlobal(JXMBAttrSet* set, std::uint8_t* buffer,
                                         std::uint32_t* size) noexcept;

std::int32_t JXMBLib_InitGlobalM1(JXMBAttrSetM1* set) noexcept;
void JXMBLib_TermGlobalM1() noexcept;
std::int32_t JXMBLib_CreateHeaderGlobalM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                          std::uint32_t* size) noexcept;
std::int32_t JXMBLib_CreateTrailerGlobalM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                           std::uint32_t* size) noexcept;

// One data packet while either variant is initialised, else 101.
std::int32_t JXMBLib_GetDataGlobal(const std::uint8_t** input, std::uint32_t* left,
                                   std::uint8_t* buffer, std::uint32_t* size,
                                   std::uint8_t last) noexcept;
