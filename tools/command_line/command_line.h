#pragma once

// The command-line conventions of the project's commands:
// - "--help" anywhere prints the usage to the standard output; the command
//   does nothing else and exits with 0;
// - an unknown option, an option without its value, an argument too many
//   and, when the command runs, a file that cannot be read each give one
//   line on the standard error stream that names it, and exit status 2.
// An option takes its value from the next argument ("--png FILE"); the
// arguments that are not options are the command's operands.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

inline constexpr int exit_usage = 2;

struct Option {
    std::string_view name; // "--png"
    // What the value is, for the message when it is missing ("a file
    // name"); empty for an option without a value.
    std::string_view value;
    // Takes the value (empty for an option without one); false with a
    // reason in error when the value will not do.
    std::function<bool(const std::string& value, std::string& error)> take;
};

// An option's take that keeps the value as it stands in the field (a
// string, a path or an optional of either).
template <class Field> auto into(Field& field) {
    return [&field](const std::string& value, std::string&) {
        field = value;
        return true;
    };
}

// Takes an operand; false with a reason in error when there is no room for
// it or it will not do.
using Operand = std::function<bool(const std::string& argument, std::string& error)>;

// Refuses the operand as unexpected: the operand of a command that takes
// none, or one too many.
bool refuse_operand(const std::string& argument, std::string& error);

enum class Parsed { run, help, refused };

// Reads the arguments (without the program name). On refused, error holds
// one line without the command's name.
Parsed parse(const std::vector<std::string>& arguments, const std::vector<Option>& options,
             const Operand& operand, std::string& error);

// An option's value as a whole number from low to high; false with a
// reason in error for any other text.
bool number_in(const std::string& text, int low, int high, int& value, std::string& error);

// Text as the commands' one-line messages show it: each control character
// (a line feed, a tab, ...) written as an escape ("\\n", "\\t", "\\x1b"),
// so that it cannot break the line or steer the terminal.
std::string printable(std::string_view text);
// Printable text in double quotes: "grey".
std::string quoted_text(std::string_view text);
// A path as the commands' messages name it: "/out/job.prn".
std::string quoted(const std::filesystem::path& path);

// The line a refusal prints: "jobcheck: unknown option --x (see jobcheck --help)".
std::string refusal_line(std::string_view command, std::string_view error);

} // namespace command_line
