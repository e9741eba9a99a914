/*
 * Sorts incoming bytes in two phases. take passes them to take_first_copy until the first copy's
 * closing packet has been read in full, then to compare. compare checks each later byte against
 * m_first at the position total mod copy size and records the first mismatch. take_first_copy
 * follows packet headers and payload lengths to find where the first copy ends. With one copy, or
 * when the stream has no packet framing, it keeps every byte. one_copy gives the verdict at the
 * end and moves the kept copy out.
 */
#include "tools/plot/sent_copies.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tools/jobcheck/decoder/byte_range.h"

namespace plot {

namespace {

// Examples: "1 copy" and "3 copies".
std::string copies_text(int copies) {
    return std::to_string(copies) + (copies == 1 ? " copy" : " copies");
}

} // namespace

SentCopies::SentCopies(int copies) : m_copies(copies) {}

void SentCopies::take(const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        std::size_t taken = length;
        if (!m_first_whole) {
            taken = take_first_copy(bytes, length);
        } else {
            compare(bytes, length);
        }
        // Advanced only after keep has succeeded, so after a bad_alloc the total counts only the
        // bytes really taken.
        m_total += taken;
        bytes += taken;
        length -= taken;
    }
}

void SentCopies::keep(const std::uint8_t* bytes, std::size_t length) {
    try {
        m_first.insert(m_first.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        m_out_of_memory = true;
        // Remembered so that one_copy reports the shortage, with the kept size, instead of judging
        // a partial copy.
        throw;
    }
}

std::size_t SentCopies::take_first_copy(const std::uint8_t* bytes, std::size_t length) {
    // In this case m_first_whole stays false, and one_copy cuts the whole stream into equal
    // copies.
    if (m_copies == 1 || m_unframed) {
        keep(bytes, length);
        return length;
    }
    std::size_t taken = 0;
    if (m_payload_left > 0) {
        taken = std::min(length, m_payload_left);
        keep(bytes, taken);
        m_payload_left -= taken;
    } else {
        taken = std::min(length, m_header.size() - m_header_filled);
        // The header may arrive across several calls. keep runs before the header state changes,
        // so a throw leaves that state as it was.
        keep(bytes, taken);
        std::copy_n(bytes, taken, m_header.begin() + static_cast<std::ptrdiff_t>(m_header_filled));
        m_header_filled += taken;
        if (m_header_filled < m_header.size()) {
            return taken;
        }
        m_header_filled = 0;
        if (!std::equal(jobcheck::packet_signature.begin(), jobcheck::packet_signature.end(),
                        m_header.begin())) {
            // The bytes of the bad header are already in m_first; from here on, every byte is
            // kept.
            m_unframed = true;
            return taken;
        }
        m_closing_packet = jobcheck::read_be16(m_header.data() + jobcheck::packet_opcode_offset) ==
                           jobcheck::opcode::trailer_end;
        m_payload_left =
            jobcheck::read_be16(m_header.data() + jobcheck::packet_payload_length_offset);
    }
    // A closing packet with no payload ends the copy right at its header.
    m_first_whole = m_payload_left == 0 && m_closing_packet;
    return taken;
}

void SentCopies::compare(const std::uint8_t* bytes, std::size_t length) {
    const std::uint64_t size = m_first.size();
    std::uint64_t at = m_total;
    while (length > 0 && !m_difference) {
        // Example: a copy size of 100 and at 250 give offset 50. The piece stops at the copy's
        // end, so memcmp never reads past m_first.
        const auto offset = static_cast<std::size_t>(at % size);
        const std::size_t piece = std::min<std::size_t>(length, size - offset);
        const std::uint8_t* first = m_first.data() + offset;
        if (std::memcmp(bytes, first, piece) != 0) {
            const std::size_t differs =
                static_cast<std::size_t>(std::mismatch(bytes, bytes + piece, first).first - bytes);
            m_difference = at + differs;
        }
        at += piece;
        bytes += piece;
        length -= piece;
    }
}

bool SentCopies::one_copy(std::vector<std::uint8_t>& job, std::string& reason) {
    if (m_out_of_memory) {
        reason = "not enough memory to keep the job the printer got; " +
                 std::to_string(m_first.size()) + " bytes of it were kept";
        return false;
    }
    const std::string got = "the printer got " + std::to_string(m_total) + " bytes";
    const auto copies = static_cast<std::uint64_t>(m_copies);
    if (!m_first_whole) {
        // No job end seen: the copies are equal parts of the whole.
        const std::uint64_t size = m_total / copies;
        // Example: a total of 300 with 3 copies gives size 100, and every byte from 100 on must
        // equal byte i % 100. A total of 301 fails at once.
        bool repeated = size * copies == m_total;
        for (std::uint64_t i = size; repeated && i < m_total; ++i) {
            repeated = m_first[i] == m_first[i % size];
        }
        if (!repeated) {
            reason = got + ", not " + copies_text(m_copies) + " of one job";
            return false;
        }
        m_first.resize(static_cast<std::size_t>(size));
    } else if (m_difference) {
        const std::uint64_t size = m_first.size();
        reason = got + ", not " + copies_text(m_copies) + " of one job of " + std::to_string(size) +
                 " bytes: copy " + std::to_string(*m_difference / size + 1) +
                 " differs from the first at its byte " + std::to_string(*m_difference % size);
        return false;
    } else if (m_total != m_first.size() * copies) {
        reason = got + ", not " + copies_text(m_copies) + " of one job of " +
                 std::to_string(m_first.size()) + " bytes";
        return false;
    }
    job = std::move(m_first);
    m_first = {};
    return true;
}

} // namespace plot
