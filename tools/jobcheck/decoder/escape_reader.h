#pragma once

#include "tools/jobcheck/decoder/byte_range.h"
#include "tools/jobcheck/decoder/escape_commands.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace jobcheck {

// One command read from the stream. Combined escapes ("ESC*p0x0Y") give one
// command per parameter; each keeps the position of its own parameter.
struct EscapeCommand {
    std::size_t offset = 0;
    const CommandDefinition* definition = nullptr;
    std::int64_t value = 0;
    ByteRange data; // the binary bytes of a data-carrying command
};

// The command as it stands in the stream, with its value: "ESC*b12W".
std::string command_text(const EscapeCommand& command);

// Splits a command stream into commands by the parameterized escape grammar:
// ESC, a parameterized character 0x21-0x2F, an optional group character
// 0x60-0x7E, then value fields (sign, digits, fraction) each closed by a
// parameter character, 0x60-0x7E when another follows and 0x40-0x5E for the
// last; or ESC and one character 0x30-0x7E. Data-carrying commands are
// followed by as many binary bytes as their value says. Every value is
// checked against the range its command takes.
class EscapeReader {
  public:
    enum class Result { command, end_of_stream, error };

    EscapeReader(std::span<const std::uint8_t> stream, std::size_t position);

    Result next(EscapeCommand& command, std::string& error);

    std::size_t position() const { return position_; }

  private:
    struct ValueField {
        bool present = false;
        bool whole = true;
        std::int64_t value = 0;
    };

    Result start_escape(EscapeCommand& command, std::string& error);
    Result read_parameter(EscapeCommand& command, std::string& error);
    bool read_value(ValueField& field, std::string& error);
    bool check_value(const CommandDefinition& definition, const ValueField& field,
                     std::size_t offset, std::string& error) const;

    std::span<const std::uint8_t> stream_;
    std::size_t position_;
    bool inside_escape_ = false; // between the parameters of a combined escape
    std::size_t escape_offset_ = 0;
    char prefix_ = 0;
    char group_ = 0;
};

} // namespace jobcheck
