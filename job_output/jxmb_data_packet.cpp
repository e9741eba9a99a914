/*
 * Cuts one data packet from the caller's input on each call, using the limits in the header
 * comment: 21 bytes of overhead, at most 65555 bytes per packet and at most 65534 bytes of
 * payload. The caller passes the advanced pointer and the remaining count back in, and keeps
 * calling until the result is 0.
 */
#include "job_output/jxmb_builders.h"
#include "job_output/jxmb_packets.h"
#include "job_output/jxmb_result.h"

#include <algorithm>

std::int32_t JXMBLib_PacketizeData(const std::uint8_t** input, std::uint32_t* left,
                                   std::uint8_t* output, std::uint32_t* size,
                                   std::uint8_t last) noexcept {
    if (size == nullptr) {
        return jxmb_result::argument_missing;
    }
    if (*size <= jxmb_data_overhead) {
        *size = jxmb_data_packet_capacity;
        return jxmb_result::buffer_too_small;
    }
    if (input == nullptr || *input == nullptr || left == nullptr || output == nullptr) {
        return jxmb_result::argument_missing;
    }
    const std::size_t capacity = std::min<std::size_t>(*size, jxmb_data_packet_capacity);
    // Example: *size 100 and *left 500 give min(500, 79, 65534) = 79 payload bytes, so size
    // becomes 100, left becomes 421 and the call returns 9001.
    const std::size_t length =
        std::min<std::size_t>({*left, capacity - jxmb_data_overhead, jxmb_max_data_length});
    // When *left is already 0 and last is set, the call makes an empty final packet and returns 0.
    const bool more = !(last != 0 && length == *left);
    JXMBLib_MakeDataPacket(*input, length, more, output);
    *size = static_cast<std::uint32_t>(length + jxmb_data_overhead);
    *input += length;
    *left -= static_cast<std::uint32_t>(length);
    return *left == 0 ? jxmb_result::done : jxmb_result::data_pending;
}
