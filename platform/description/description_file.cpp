/*
 * Reads a small text format into a tree of named nodes that carry string properties, and looks
 * nodes and properties up by backslash paths. load reads a regular file whole, up to a size limit,
 * and hands the text to parse. parse goes line by line: a "[\a\b]" header makes or reopens a node
 * and may set its kind, and each "name = value" line adds a property to the node opened last.
 * Names and values are kept as UTF-16 converted from UTF-8, and lookups compare names exactly. The
 * first error ends parsing with a message that carries its line number.
 */
#include "platform/description/description_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

#include "platform/text/utf.h"
#include "platform/win/descriptor_shortages.h"
#include "platform/win/files.h"
#include "platform/win/path_split.h"
#include "platform/win/regular_file.h"

namespace platform {
namespace {

// A description file is a few kilobytes; anything far larger is not one.
constexpr std::size_t largest_file = 16 * 1024 * 1024;

constexpr const char* not_regular = "it is not a regular file";

std::string_view trimmed(std::string_view text) {
    // '\r' is trimmed too, so a file with CRLF line ends parses the same as one with LF.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The names of a path "\a\b\c"; nullopt when it is not absolute or has an
// empty name.
std::optional<std::vector<std::u16string>> path_names(std::u16string_view path) {
    // "\a\b" gives {"a", "b"}; a path without a leading backslash gives nothing.
    if (path.empty() || path.front() != u'\\') {
        return std::nullopt;
    }
    std::vector<std::u16string> names;
    std::size_t start = 1;
    // <= lets a trailing backslash produce an empty name and be refused: with "\a\", start reaches
    // 3, the size, and end is also 3. "\" alone is refused the same way, so the root has no path.
    while (start <= path.size()) {
        // find gives npos for the last name; clamping it to the size takes the name to the end.
        const std::size_t end = std::min(path.find(u'\\', start), path.size());
        if (end == start) {
            return std::nullopt;
        }
        names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// An existing child with the name is reused, so a header repeated later in the file reopens the
// same node.
DescriptionNode& child_made(DescriptionNode& node, const std::u16string& name) {
    for (DescriptionNode& child : node.children) {
        if (child.name == name) {
            return child;
        }
    }
    // emplace_back may reallocate children, which invalidates any pointer or reference held to one
    // of this node's children.
    DescriptionNode& child = node.children.emplace_back();
    child.name = name;
    return child;
}

std::string at_line(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

// The number of "kind=N"; nullopt for anything else, a number out of
// range included.
std::optional<int> kind_in(std::string_view text) {
    constexpr std::string_view prefix = "kind=";
    if (text.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    text.remove_prefix(prefix.size());
    const char* end = text.data() + text.size();
    int kind = 0;
    // from_chars accepts a leading '-' but no '+' or blank: "kind=-3" gives -3, "kind= 3" fails,
    // and a value too large for int fails with result_out_of_range.
    const auto [stop, status] = std::from_chars(text.data(), end, kind);
    // Requiring that the whole text was read refuses trailing text such as "kind=3x".
    if (status != std::errc() || stop != end) {
        return std::nullopt;
    }
    return kind;
}

// "[\path]" or "[\path] kind=N": the node, made with its parents where
// needed, or null with the error set.
DescriptionNode* open_node(DescriptionNode& root, std::string_view header, int line,
                           std::string& error) {
    // The first ']' closes the header, so a node path cannot contain ']'.
    const std::size_t close = header.find(']');
    if (close == std::string_view::npos) {
        error = at_line(line, "node header without ']'");
        return nullptr;
    }
    // Skips the '[' and trims, so "[ \a ]" names the same node as "[\a]".
    const auto names = path_names(from_utf8(trimmed(header.substr(1, close - 1))));
    if (!names) {
        error = at_line(line, "node path must start with '\\' and have no empty name");
        return nullptr;
    }
    DescriptionNode* node = &root;
    for (const std::u16string& name : *names) {
        // Missing parents are made along the way: "[\a\b]" also makes \a, which keeps the default
        // kind.
        node = &child_made(*node, name);
    }
    const std::string_view rest = trimmed(header.substr(close + 1));
    if (rest.empty()) {
        return node;
    }
    const std::optional<int> kind = kind_in(rest);
    if (!kind) {
        error = at_line(line, "expected 'kind=<number>' after the node path");
        return nullptr;
    }
    // A later header for the same node with a kind replaces the kind set earlier.
    node->kind = *kind;
    return node;
}

bool add_property(DescriptionNode* node, std::string_view line_text, int line, std::string& error) {
    // The first '=' splits the line, so a value may itself contain '='.
    const std::size_t equals = line_text.find('=');
    if (equals == std::string_view::npos) {
        error = at_line(line, "expected '[node]' or 'name = value'");
        return false;
    }
    // Checked after the '=' test, so a line that is neither form reports that error even before
    // any node.
    if (node == nullptr) {
        error = at_line(line, "property before the first node");
        return false;
    }
    const std::u16string name = from_utf8(trimmed(line_text.substr(0, equals)));
    // A backslash is refused because find_property takes the text after the last backslash as the
    // property name.
    if (name.empty() || name.find(u'\\') != std::u16string::npos) {
        error = at_line(line, "property name is empty or contains '\\'");
        return false;
    }
    // The same name is refused for a node even when it came under an earlier header for that node.
    if (node->property(name) != nullptr) {
        error = at_line(line, "property given twice");
        return false;
    }
    node->properties.push_back({name, from_utf8(trimmed(line_text.substr(equals + 1)))});
    return true;
}

} // namespace

std::u16string description_file_path(std::u16string_view driver_path) {
    const PathParts parts = split_path(driver_path);
    // Only the drive, folder and name parts are kept, with ".DRC" appended.
    return parts.drive + parts.folder + parts.name + u".DRC";
}

const DescriptionNode* DescriptionNode::child(std::u16string_view child_name) const {
    for (const DescriptionNode& node : children) {
        if (node.name == child_name) {
            return &node;
        }
    }
    return nullptr;
}

const std::u16string* DescriptionNode::property(std::u16string_view property_name) const {
    for (const DescriptionProperty& entry : properties) {
        if (entry.name == property_name) {
            return &entry.value;
        }
    }
    return nullptr;
}

std::optional<DescriptionFile> DescriptionFile::parse(std::string_view text, std::string& error) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // A UTF-8 byte order mark is skipped only at the very start.
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark) {
        text.remove_prefix(byte_order_mark.size());
    }
    DescriptionFile file;
    DescriptionNode* current = nullptr;
    int line = 0;
    while (!text.empty()) {
        ++line;
        // A last line without a newline is taken up to the end of the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line_text = trimmed(text.substr(0, end));
        // The min keeps the prefix removal within the text when the line had no newline.
        text.remove_prefix(std::min(end + 1, text.size()));
        // '#' starts a comment only as the first character after trimming.
        if (line_text.empty() || line_text.front() == '#') {
            continue;
        }
        if (line_text.front() == '[') {
            // The node opened here receives the properties that follow, until the next header.
            current = open_node(file.m_root, line_text, line, error);
            if (current == nullptr) {
                return std::nullopt;
            }
        } else if (!add_property(current, line_text, line, error)) {
            return std::nullopt;
        }
    }
    return file;
}

std::optional<DescriptionFile> DescriptionFile::load(std::u16string_view path, std::string& error) {
    const std::string native = to_native_path(path);
    const RegularFile file(native.c_str());
    switch (file.opened()) {
    case RegularFile::Opened::yes:
        break;
    case RegularFile::Opened::not_regular:
        error = not_regular;
        return std::nullopt;
    case RegularFile::Opened::failed:
        error = out_of_descriptors(file.error())
                    ? "it cannot be opened: the limit of open files is reached"
                    : std::strerror(file.error());
        return std::nullopt;
    }
    std::string text;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(file.descriptor(), block, sizeof block);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(block, static_cast<std::size_t>(got));
        // Checked after each block, so reading stops once the text has passed the limit, by at
        // most one block.
        if (text.size() > largest_file) {
            error = "it is too large for a description file";
            return std::nullopt;
        }
    }
    return parse(text, error);
}

const DescriptionNode* DescriptionFile::find_node(std::u16string_view path) const {
    // The root's own path "\" is refused by path_names, so the root is never returned.
    const auto names = path_names(path);
    if (!names) {
        return nullptr;
    }
    const DescriptionNode* node = &m_root;
    for (const std::u16string& name : *names) {
        node = node->child(name);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

const std::u16string* DescriptionFile::find_property(std::u16string_view path) const {
    const std::size_t last = path.rfind(u'\\');
    // With "\a\b\size" the node is "\a\b" and the property "size"; a name directly under the root
    // ("\size") is refused, and the root never holds properties, since parse adds them only to
    // nodes opened by a header.
    if (last == std::u16string_view::npos || last == 0) {
        return nullptr;
    }
    const DescriptionNode* node = find_node(path.substr(0, last));
    return node ? node->property(path.substr(last + 1)) : nullptr;
}

} // namespace platform
