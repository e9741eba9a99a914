/*
 * Checks the job-language header that comes before the raster language: the text lines from
 * position up to the first ESC byte. read_job_language cuts that text out and feeds it line by
 * line through HeaderLines. HeaderLines counts the lines, records each line's stream offset for
 * error messages and rejects non-printable bytes. expect_fixed_line and expect_variables then
 * match the lines, in a set order, against fixed texts and tables of expected variables, checking
 * each value by its ValueRule. The PAPER value decides which table follows it. Accepted variables
 * are appended to the caller's vector, and position moves past the header only on success.
 */
#include "tools/jobcheck/decoder/job_language.h"

#include "tools/jobcheck/decoder/text_format.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace jobcheck {

namespace {

constexpr std::uint8_t escape = 0x1B;
// The prefix includes the trailing blank; the name starts right after it and runs to the first
// '='.
constexpr std::string_view set_prefix = "@PJL SET ";

enum class ValueRule { positive, margin, keyword, orientation };

struct ExpectedVariable {
    const char* name;
    ValueRule rule;
};

// Each table lists lines that must come in exactly this order. PAPER is last so that
// read_job_language can take its value from variables.back().
constexpr ExpectedVariable resolution_variables[] = {{"HRESOLUTION", ValueRule::positive},
                                                     {"VRESOLUTION", ValueRule::positive},
                                                     {"PAPER", ValueRule::keyword}};
constexpr ExpectedVariable custom_paper_variables[] = {{"PAPERLENGTH", ValueRule::positive},
                                                       {"PAPERWIDTH", ValueRule::positive}};
constexpr ExpectedVariable orientation_variables[] = {{"PAPERORIENT", ValueRule::orientation}};
constexpr ExpectedVariable margin_variables[] = {{"TOPMARGIN", ValueRule::margin},
                                                 {"BOTTOMMARGIN", ValueRule::margin},
                                                 {"LEFTMARGIN", ValueRule::margin},
                                                 {"RIGHTMARGIN", ValueRule::margin}};

// A decimal number with an optional minus sign and at most ten digits.
std::optional<long long> decimal_value(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    // At most ten digits keep the value below 10^10, well inside long long, so the loop below
    // cannot overflow. A lone "-" fails for lack of digits, and "--5" fails because "-5" is left
    // after the sign is removed. Leading zeros pass, so "007" gives 7.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

bool is_number_within(std::string_view text, long long min, long long max) {
    const std::optional<long long> value = decimal_value(text);
    return value && *value >= min && *value <= max;
}

bool value_fits(ValueRule rule, std::string_view value) {
    switch (rule) {
    case ValueRule::positive:
        // The range is 1 to 2147483647, so "0" and "2147483648" both fail.
        return is_number_within(value, 1, std::numeric_limits<std::int32_t>::max());
    case ValueRule::margin:
        // The range is -32768 to 32767.
        return is_number_within(value, std::numeric_limits<std::int16_t>::min(),
                                std::numeric_limits<std::int16_t>::max());
    case ValueRule::keyword:
        // Every byte must be above the space; an empty value, as in "PAPER=", passes this rule.
        return std::all_of(value.begin(), value.end(), [](char c) { return c > ' '; });
    case ValueRule::orientation:
        return value == "SHORTEDGE" || value == "LONGEDGE";
    }
    return false;
}

const char* rule_text(ValueRule rule) {
    switch (rule) {
    case ValueRule::positive:
        return "a positive 32-bit number";
    case ValueRule::margin:
        return "a 16-bit number";
    case ValueRule::keyword:
        return "a keyword without blanks";
    case ValueRule::orientation:
        return "SHORTEDGE or LONGEDGE";
    }
    return "";
}

class HeaderLines {
  public:
    HeaderLines(std::string_view text, std::size_t offset) : text_(text), offset_(offset) {}

    // The next line without its line feed; false when none is left.
    bool next(std::string_view& line, std::string& error) {
        // Empty text means no line is left. error is not touched, so callers can tell the end of
        // the header from a bad byte.
        if (text_.empty()) {
            return false;
        }
        ++number_;
        // read_job_language has already made sure the header text ends with '\n', so a line feed
        // always follows. find therefore never returns npos, and remove_prefix(end + 1) stays in
        // range.
        const std::size_t end = text_.find('\n');
        line = text_.substr(0, end);
        text_.remove_prefix(end + 1);
        line_offset_ = offset_;
        offset_ += end + 1;
        for (const char c : line) {
            const auto byte = static_cast<std::uint8_t>(c);
            // Tabs, carriage returns and any byte outside printable ASCII fail, so a line ended by
            // CR LF is rejected at its CR.
            if (byte < 0x20 || byte > 0x7E) {
                error = where() + format_text("byte 0x%02X in a job-language line", byte);
                return false;
            }
        }
        return true;
    }

    std::string where() const {
        return format_text("stream byte %zu: job-language line %d: ", line_offset_, number_);
    }

    int number() const { return number_; }

  private:
    std::string_view text_;
    std::size_t offset_;
    std::size_t line_offset_ = 0;
    int number_ = 0;
};

bool expect_fixed_line(HeaderLines& lines, std::string_view expected, std::string& error) {
    std::string_view line;
    if (!lines.next(line, error)) {
        // An empty error means the lines ran out rather than a bad byte being met, and only then
        // is the end-of-header message written.
        if (error.empty()) {
            error = lines.where() + format_text("the header ends where \"%.*s\" must come",
                                                static_cast<int>(expected.size()), expected.data());
        }
        return false;
    }
    if (line != expected) {
        error = lines.where() + format_text("\"%.*s\" where \"%.*s\" must come",
                                            static_cast<int>(line.size()), line.data(),
                                            static_cast<int>(expected.size()), expected.data());
        return false;
    }
    return true;
}

bool expect_variables(HeaderLines& lines, std::span<const ExpectedVariable> expected,
                      std::vector<JobLanguageVariable>& variables, std::string& error) {
    for (const ExpectedVariable& variable : expected) {
        std::string_view line;
        if (!lines.next(line, error)) {
            if (error.empty()) {
                error =
                    lines.where() +
                    format_text("the header ends where the variable %s must come", variable.name);
            }
            return false;
        }
        // The first '=' splits name from value, so the value may itself hold '='. A line without
        // the prefix, or without any '=', fails.
        const std::size_t equals = line.find('=');
        if (!line.starts_with(set_prefix) || equals == std::string_view::npos) {
            error = lines.where() + format_text("\"%.*s\" is not of the form @PJL SET NAME=VALUE",
                                                static_cast<int>(line.size()), line.data());
            return false;
        }
        // The prefix holds no '=', so equals lies past it. For example, "@PJL SET PAPER=A1" gives
        // the name PAPER and the value A1.
        const std::string_view name = line.substr(set_prefix.size(), equals - set_prefix.size());
        const std::string_view value = line.substr(equals + 1);
        if (name != variable.name) {
            error = lines.where() + format_text("the variable %.*s where %s must come",
                                                static_cast<int>(name.size()), name.data(),
                                                variable.name);
            return false;
        }
        if (!value_fits(variable.rule, value)) {
            error = lines.where() + format_text("%s=%.*s; its value must be %s", variable.name,
                                                static_cast<int>(value.size()), value.data(),
                                                rule_text(variable.rule));
            return false;
        }
        // Variables are appended in header order; when a later line fails, those already pushed
        // stay in the vector.
        variables.push_back({std::string(name), std::string(value)});
    }
    return true;
}

} // namespace

bool read_job_language(std::span<const std::uint8_t> stream, std::size_t& position,
                       std::vector<JobLanguageVariable>& variables, std::string& error) {
    const auto header_begin = stream.begin() + static_cast<std::ptrdiff_t>(position);
    const auto header_end = std::find(header_begin, stream.end(), escape);
    // When no ESC follows, the raster language never starts, so the stream is refused.
    if (header_end == stream.end()) {
        error = format_text("stream byte %zu: the stream ends inside the job-language header",
                            position);
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(&*header_begin),
                                static_cast<std::size_t>(header_end - header_begin));
    // A final line feed guarantees that HeaderLines finds a '\n' after every line. An ESC right at
    // position gives empty text, which fails here.
    if (text.empty() || text.back() != '\n') {
        error = format_text("stream byte %zu: the job-language header does not end with a line "
                            "feed before the first ESC",
                            position + text.size());
        return false;
    }
    HeaderLines lines(text, position);
    if (!expect_fixed_line(lines, "@PJL", error) ||
        !expect_fixed_line(lines, "@PJL RESET", error) ||
        !expect_variables(lines, resolution_variables, variables, error)) {
        return false;
    }
    // resolution_variables ends with PAPER, so back() holds its value. Only the exact text CUSTOM
    // selects the length and width lines; any other keyword selects the orientation line.
    const bool custom_paper = variables.back().value == "CUSTOM";
    const std::span<const ExpectedVariable> paper_variables =
        custom_paper ? std::span<const ExpectedVariable>(custom_paper_variables)
                     : std::span<const ExpectedVariable>(orientation_variables);
    if (!expect_variables(lines, paper_variables, variables, error) ||
        !expect_variables(lines, margin_variables, variables, error)) {
        return false;
    }
    std::string_view extra;
    // Any further line, or a bad byte in one, fails, because the right margin must be the last
    // line before the ESC.
    if (lines.next(extra, error) || !error.empty()) {
        if (error.empty()) {
            error = lines.where() + format_text("\"%.*s\" after the right margin, where the "
                                                "raster language must be entered",
                                                static_cast<int>(extra.size()), extra.data());
        }
        return false;
    }
    // Moves position onto the ESC: for example, a 120-byte header read from byte 40 leaves
    // position at 160.
    position += text.size();
    return true;
}

} // namespace jobcheck
