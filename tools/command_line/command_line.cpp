/*
 * Parses a command's arguments into options and operands and builds its one-line messages. parse
 * hands each non-option argument to the operand callback, and each known option to its take, with
 * the next argument as its value when the option has one. Errors come back as text, which
 * refusal_line wraps with the command's name. printable escapes control bytes, and quoted_text and
 * quoted build on it.
 */
#include "tools/command_line/command_line.h"

#include <algorithm>
#include <charconv>

namespace command_line {

Parsed parse(const std::vector<std::string>& arguments, const std::vector<Option>& options,
             const Operand& operand, std::string& error) {
    // --help wins wherever it stands, even as the value an option would take or after an argument
    // that would be refused.
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        return Parsed::help;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" goes to the operand like any argument that is not an option.
        if (!argument.starts_with("-") || argument == "-") {
            if (!operand(argument, error)) {
                return Parsed::refused;
            }
            continue;
        }
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const Option& o) { return o.name == argument; });
        if (option == options.end()) {
            error = "unknown option " + printable(argument);
            return Parsed::refused;
        }
        std::string value;
        if (!option->value.empty()) {
            // An empty next argument counts as missing; any other, even one starting with "-",
            // becomes the value and is skipped by the loop.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                error = printable(argument) + " needs " + std::string(option->value);
                return Parsed::refused;
            }
            value = arguments[++i];
        }
        if (!option->take(value, error)) {
            error = argument + ": " + error;
            return Parsed::refused;
        }
    }
    return Parsed::run;
}

bool refuse_operand(const std::string& argument, std::string& error) {
    error = "unexpected argument " + quoted_text(argument);
    return false;
}

bool number_in(const std::string& text, int low, int high, int& value, std::string& error) {
    int number = 0;
    // from_chars takes no leading "+" or space, and a number out of int's range fails; trailing
    // text such as "3x" fails the end check.
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (status != std::errc() || end != text.data() + text.size() || number < low ||
        number > high) {
        error = quoted_text(text) + " is not a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    value = number;
    return true;
}

std::string refusal_line(std::string_view command, std::string_view error) {
    std::string line(command);
    line.append(": ").append(error).append(" (see ").append(command).append(" --help)\n");
    return line;
}

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; only bytes below 0x20
        // and 0x7F are escaped.
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
        case '\n':
            shown += "\\n";
            break;
        case '\t':
            shown += "\\t";
            break;
        case '\r':
            shown += "\\r";
            break;
        default: {
            constexpr char digits[] = "0123456789abcdef";
            shown += "\\x";
            // Two lowercase hex digits: byte 0x1b gives "\x1b".
            shown += digits[byte >> 4];
            shown += digits[byte & 0xF];
            break;
        }
        }
    }
    return shown;
}

std::string quoted_text(std::string_view text) {
    std::string quoted = "\"";
    quoted += printable(text);
    quoted += '"';
    return quoted;
}

std::string quoted(const std::filesystem::path& path) {
    return quoted_text(path.string());
}

} // namespace command_line
