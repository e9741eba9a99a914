/*
 * Checks a job-information block: a big-endian entry count followed by tag-length-value entries.
 * check_job_information walks the entries in turn. Each tag must come later in entry_order than
 * the one before, which allows each known tag at most once and lets tags be skipped. check_entry
 * then checks the value's size and contents, and the summary grows entry by entry. The walk stops
 * at the first broken rule. At the end the block must hold a job name, and its stated count must
 * equal the entries found.
 */
#include "tools/jobcheck/decoder/job_information.h"

#include "tools/jobcheck/decoder/byte_range.h"
#include "tools/jobcheck/decoder/packet_values.h"
#include "tools/jobcheck/decoder/text_format.h"

#include <array>

namespace jobcheck {

namespace {

constexpr std::uint16_t job_name_tag = 0x0004;
// The size of each item in the 0x0130 list; the list value is a lead byte and a 2-byte count,
// followed by this many bytes per item.
constexpr std::size_t item_bytes = 10;
constexpr std::size_t identity_bytes = 64;

struct EntryRule {
    std::uint16_t tag;
    const char* name;
};

// The entries in the order they must come.
constexpr std::array<EntryRule, 5> entry_order{{{0x00F0, "entry 0x00F0"},
                                                {0x0130, "item list"},
                                                {job_name_tag, "job name"},
                                                {0x000D, "entry 0x000D"},
                                                {0x0118, "identity block"}}};

// The default branch is never reached from check_job_information, which passes only tags listed in
// entry_order, and each of those has its own case.
bool check_entry(std::uint16_t tag, std::span<const std::uint8_t> value, std::string& summary,
                 std::string& error) {
    switch (tag) {
    case 0x00F0:
    case 0x000D:
        if (value.size() != 1) {
            error = format_text("%zu bytes where 1 must come", value.size());
            return false;
        }
        summary = std::to_string(value[0]);
        return true;
    case 0x0130: {
        if (value.size() < 3) {
            error = format_text("%zu bytes; the item list has at least 3", value.size());
            return false;
        }
        // The count is read from the two bytes after the lead byte, and a count above 1 fails
        // before the size check. For example, a count of 1 needs exactly 3 + 10 = 13 bytes, and a
        // count of 0 needs 3.
        const std::uint16_t count = read_be16(value.data() + 1);
        if (count > 1) {
            error = format_text("%u items; the job carries at most one", count);
            return false;
        }
        if (value.size() != 3 + item_bytes * count) {
            error = format_text("%zu bytes for %u items, which take %zu", value.size(), count,
                                3 + item_bytes * count);
            return false;
        }
        summary = format_text("lead %u, %u items", value[0], count);
        return true;
    }
    case job_name_tag:
        return check_charset_text(value, summary, error);
    case 0x0118:
        if (value.size() != identity_bytes) {
            error = format_text("%zu bytes where %zu must come", value.size(), identity_bytes);
            return false;
        }
        summary = format_text("%zu bytes", identity_bytes);
        return true;
    default:
        return false;
    }
}

} // namespace

bool check_job_information(std::span<const std::uint8_t> block, std::string& summary,
                           std::string& error) {
    if (block.size() < 2) {
        error = "a job-information block without its entry count";
        return false;
    }
    const std::uint16_t count = read_be16(block.data());
    std::size_t at = 2;
    std::size_t next_rule = 0;
    std::size_t entries = 0;
    bool has_job_name = false;
    summary = format_text("%u entries", count);
    while (at < block.size()) {
        // Here at < block.size(), so the unsigned subtraction cannot wrap; fewer than 4 bytes left
        // cannot hold a tag and a length.
        if (block.size() - at < 4) {
            error = format_text("job-information byte %zu: an entry header cut short", at);
            return false;
        }
        const std::uint16_t tag = read_be16(block.data() + at);
        const std::uint16_t length = read_be16(block.data() + at + 2);
        // The length is compared with the bytes left after the 4-byte header. The check above
        // keeps that difference from wrapping below zero.
        if (block.size() - at - 4 < length) {
            error = format_text("job-information entry 0x%04X of %u bytes runs past the block", tag,
                                length);
            return false;
        }
        // The search starts at the rule after the previous entry's, so an earlier tag, a repeated
        // tag or an unknown tag all run off the end. For example, after 0x0004 a following 0x0130
        // is no longer found.
        std::size_t rule = next_rule;
        while (rule < entry_order.size() && entry_order[rule].tag != tag) {
            ++rule;
        }
        if (rule == entry_order.size()) {
            error = format_text("job-information entry 0x%04X is unknown, repeated or out of "
                                "order",
                                tag);
            return false;
        }
        std::string entry_summary;
        std::string entry_error;
        if (!check_entry(tag, block.subspan(at + 4, length), entry_summary, entry_error)) {
            error = format_text("job-information %s (0x%04X): ", entry_order[rule].name, tag) +
                    entry_error;
            return false;
        }
        summary += format_text("; %s ", entry_order[rule].name) + entry_summary;
        has_job_name = has_job_name || tag == job_name_tag;
        // Later entries must match a rule after this one, which makes each tag usable once.
        next_rule = rule + 1;
        ++entries;
        // Steps over the 4-byte header and the value; the length check above keeps at within
        // block.size().
        at += 4u + length;
    }
    if (!has_job_name) {
        error = "the job-information block has no job name (entry 0x0004)";
        return false;
    }
    // The count is compared last, so a block whose entries all pass still fails when it states
    // more or fewer entries. An empty block with count 0 fails first, on the missing job name.
    if (count != entries) {
        error = format_text("the job-information block counts %u entries but holds %zu", count,
                            entries);
        return false;
    }
    return true;
}

} // namespace jobcheck
