#pragma once

// What the printer gets for a plot of several copies, taken as it arrives.
// The driver sends the same job once per copy, so only the first copy is
// kept: it ends with the job's closing packet (op 0x13), and every later
// byte is compared with the first copy's byte at its place. The memory
// needed is that of one copy, whatever the number of copies. A stream in
// which no job ends (packets that break the format) is kept whole and cut
// into equal copies at its end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/jobcheck/decoder/packet_layout.h"

namespace plot {

class SentCopies {
  public:
    explicit SentCopies(int copies);

    // The next bytes the printer got. Throws std::bad_alloc when the first
    // copy cannot be kept; the bytes are then not taken.
    void take(const std::uint8_t* bytes, std::size_t length);

    // The bytes taken, all copies together.
    std::uint64_t total() const { return m_total; }

    // The job of one copy, moved out; false with a one-line reason when what
    // arrived is not the copies of one job, or could not be kept.
    bool one_copy(std::vector<std::uint8_t>& job, std::string& reason);

  private:
    void keep(const std::uint8_t* bytes, std::size_t length);
    // Keeps bytes of the first copy up to its end; returns how many it took.
    std::size_t take_first_copy(const std::uint8_t* bytes, std::size_t length);
    void compare(const std::uint8_t* bytes, std::size_t length);

    int m_copies;
    std::vector<std::uint8_t> m_first;
    bool m_first_whole = false;
    std::uint64_t m_total = 0;
    // Where a later copy first differs, counted over all copies.
    std::optional<std::uint64_t> m_difference;
    bool m_out_of_memory = false;

    // The packet the first copy is in: its header as far as it came, then
    // the payload bytes still to come.
    std::array<std::uint8_t, jobcheck::packet_header_bytes> m_header{};
    std::size_t m_header_filled = 0;
    std::size_t m_payload_left = 0;
    bool m_closing_packet = false;
    // No packet header where one belongs: the copies are cut at the end.
    bool m_unframed = false;
};

} // namespace plot
