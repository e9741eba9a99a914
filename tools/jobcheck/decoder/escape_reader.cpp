/*
 * Splits a byte stream into escape commands one at a time and checks each against the command
 * table. Each next call either starts a new escape at ESC, or continues the same combined sequence
 * such as ESC*p100x200Y when the previous parameter character was lower case. A continued sequence
 * reuses its prefix and group. For each command, the value field is parsed, the parameter
 * character looked up and the value range-checked. For data-carrying commands the following bytes
 * are taken as a ByteRange. Errors are written as text naming the stream byte, and they end the
 * read.
 */
#include "tools/jobcheck/decoder/escape_reader.h"

#include "tools/jobcheck/decoder/text_format.h"

namespace jobcheck {

namespace {

constexpr std::uint8_t escape = 0x1B;
// More digits than this cannot be a 64-bit number, and no command takes one.
constexpr int max_digits = 18;

bool is_digit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// After the prefix, such a byte is the group. In parameter position it ends one command of a
// combined sequence without closing the sequence.
bool is_combining_character(std::uint8_t byte) {
    return byte >= 0x60 && byte <= 0x7E;
}

// Upper-case parameter characters, which close an escape sequence.
bool is_terminator(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x5E;
}

bool is_parameterized_character(std::uint8_t byte) {
    return byte >= 0x21 && byte <= 0x2F;
}

bool is_two_character_escape(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x7E;
}

// Builds ESC, prefix, group, '#' and parameter for a command with no definition, so the value
// placeholder appears whenever there is a prefix.
std::string unknown_command_text(char prefix, char group, char parameter) {
    std::string text = "ESC";
    if (prefix != 0) {
        text += prefix;
        if (group != 0) {
            text += group;
        }
        text += '#';
    }
    return text + parameter;
}

} // namespace

// Writes the command with its actual value, for example ESC*b12W, for use in messages.
std::string command_text(const EscapeCommand& command) {
    return command_text(*command.definition, std::to_string(command.value));
}

EscapeReader::EscapeReader(std::span<const std::uint8_t> stream, std::size_t position)
    : stream_(stream), position_(position) {}

// Reads exactly one command per call. inside_escape_ chooses between a fresh escape and the next
// part of a combined sequence.
EscapeReader::Result EscapeReader::next(EscapeCommand& command, std::string& error) {
    if (!inside_escape_) {
        return start_escape(command, error);
    }
    return read_parameter(command, error);
}

EscapeReader::Result EscapeReader::start_escape(EscapeCommand& command, std::string& error) {
    // end_of_stream is returned only when the position sits exactly at the end between commands;
    // any other stop is an error.
    if (position_ == stream_.size()) {
        return Result::end_of_stream;
    }
    escape_offset_ = position_;
    if (stream_[position_] != escape) {
        error = format_text("stream byte %zu: byte 0x%02X outside any command", position_,
                            stream_[position_]);
        return Result::error;
    }
    if (stream_.size() - position_ < 2) {
        error = format_text("stream byte %zu: the stream ends after ESC", position_);
        return Result::error;
    }
    const std::uint8_t first = stream_[position_ + 1];
    // An optional group character follows a parameterized character. The value and the parameter
    // character are then read at once by read_parameter.
    if (is_parameterized_character(first)) {
        position_ += 2;
        prefix_ = static_cast<char>(first);
        group_ = 0;
        if (position_ < stream_.size() && is_combining_character(stream_[position_])) {
            group_ = static_cast<char>(stream_[position_++]);
        }
        inside_escape_ = true;
        return read_parameter(command, error);
    }
    if (!is_two_character_escape(first)) {
        error = format_text("stream byte %zu: ESC followed by byte 0x%02X begins no command",
                            position_, first);
        return Result::error;
    }
    // Two-character escapes take no value. Only ESC E is in the table, so any other one is
    // reported as unknown.
    const CommandDefinition* definition = find_command(0, 0, static_cast<char>(first));
    if (definition == nullptr) {
        error = format_text("stream byte %zu: unknown command %s", position_,
                            unknown_command_text(0, 0, static_cast<char>(first)).c_str());
        return Result::error;
    }
    position_ += 2;
    command = EscapeCommand{escape_offset_, definition, 0, {}};
    return Result::command;
}

EscapeReader::Result EscapeReader::read_parameter(EscapeCommand& command, std::string& error) {
    ValueField field;
    if (!read_value(field, error)) {
        return Result::error;
    }
    if (position_ == stream_.size()) {
        error = format_text("stream byte %zu: the stream ends inside an escape sequence",
                            escape_offset_);
        return Result::error;
    }
    const std::uint8_t character = stream_[position_];
    char parameter = 0;
    // A lower-case parameter is mapped to upper case for lookup, so x becomes X, and it keeps the
    // sequence open. The next call then reads another value with the same prefix and group.
    if (is_combining_character(character)) {
        parameter = static_cast<char>(character - 0x20);
    } else if (is_terminator(character)) {
        parameter = static_cast<char>(character);
        inside_escape_ = false;
    } else {
        error = format_text("stream byte %zu: byte 0x%02X where an escape sequence needs its "
                            "parameter character",
                            position_, character);
        return Result::error;
    }
    const std::size_t parameter_offset = position_++;
    const CommandDefinition* definition = find_command(prefix_, group_, parameter);
    if (definition == nullptr) {
        error = format_text("stream byte %zu: unknown command %s", escape_offset_,
                            unknown_command_text(prefix_, group_, parameter).c_str());
        return Result::error;
    }
    if (!check_value(*definition, field, escape_offset_, error)) {
        return Result::error;
    }
    command = EscapeCommand{escape_offset_, definition, field.value, {}};
    // For data commands the value is the byte count, checked against the bytes that remain. The
    // data range is then skipped, so the next read starts after it.
    if (definition->carries_data) {
        const auto length = static_cast<std::size_t>(field.value);
        if (stream_.size() - position_ < length) {
            error = format_text("stream byte %zu: %s announces %zu data bytes, but only %zu follow",
                                escape_offset_, command_text(command).c_str(), length,
                                stream_.size() - position_);
            return Result::error;
        }
        command.data = ByteRange{position_, length};
        position_ += length;
    }
    // The next command of a combined sequence reports its offset as the byte after this parameter
    // character. In ESC*p100x200Y, the cursor y command is placed at the 2 of 200.
    escape_offset_ = parameter_offset + 1;
    return Result::command;
}

// Accepts an optional sign, integer digits and an optional fraction whose digits are skipped.
// Digits on either side of the point count as present, so .5 is present but not whole, and
// check_value rejects it. An empty field is allowed here; check_value decides whether one was
// needed.
bool EscapeReader::read_value(ValueField& field, std::string& error) {
    const std::size_t start = position_;
    bool negative = false;
    bool signed_value = false;
    if (position_ < stream_.size() && (stream_[position_] == '+' || stream_[position_] == '-')) {
        negative = stream_[position_] == '-';
        signed_value = true;
        ++position_;
    }
    int digits = 0;
    while (position_ < stream_.size() && is_digit(stream_[position_])) {
        if (++digits > max_digits) {
            error =
                format_text("stream byte %zu: a value of more than %d digits", start, max_digits);
            return false;
        }
        field.value = field.value * 10 + (stream_[position_++] - '0');
    }
    if (position_ < stream_.size() && stream_[position_] == '.') {
        field.whole = false;
        ++position_;
        while (position_ < stream_.size() && is_digit(stream_[position_])) {
            ++digits;
            ++position_;
        }
    }
    field.present = digits > 0;
    if (signed_value && !field.present) {
        error = format_text("stream byte %zu: a sign without digits", start);
        return false;
    }
    // The sign is applied after the magnitude is built: -12345 reads as 12345 and is then negated.
    if (negative) {
        field.value = -field.value;
    }
    return true;
}

// Commands without a value reject any digits. Commands with one need a whole number within the
// definition's bounds, and the message is shorter when only one value is allowed; for example,
// ESC*b3M reports that it takes only 2.
bool EscapeReader::check_value(const CommandDefinition& definition, const ValueField& field,
                               std::size_t offset, std::string& error) const {
    const std::string text = command_text(definition, "");
    if (!definition.takes_value) {
        if (field.present) {
            error = format_text("stream byte %zu: %s (%s) takes no value", offset, text.c_str(),
                                definition.name);
            return false;
        }
        return true;
    }
    if (!field.present || !field.whole) {
        error = format_text("stream byte %zu: %s (%s) needs a whole-number value", offset,
                            text.c_str(), definition.name);
        return false;
    }
    if (field.value < definition.min_value || field.value > definition.max_value) {
        if (definition.min_value == definition.max_value) {
            error = format_text("stream byte %zu: %s (%s) has the value %lld; it takes only %lld",
                                offset, text.c_str(), definition.name,
                                static_cast<long long>(field.value),
                                static_cast<long long>(definition.min_value));
        } else {
            error = format_text("stream byte %zu: %s (%s) has the value %lld, outside %lld..%lld",
                                offset, text.c_str(), definition.name,
                                static_cast<long long>(field.value),
                                static_cast<long long>(definition.min_value),
                                static_cast<long long>(definition.max_value));
        }
        return false;
    }
    return true;
}

} // namespace jobcheck
