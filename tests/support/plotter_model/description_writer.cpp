/*
 * Builds driver description text as bracketed node paths, an optional kind, and name = value
 * lines, and writes text files that throw on failure.
 */
#include "tests/support/plotter_model/description_writer.h"

#include <fstream>
#include <stdexcept>

namespace description_fixture {

Node driver_node(const std::string& name, const std::string& descriptor, const std::string& info) {
    return Node{
        "\\DPIA_directory\\" + name, std::nullopt, {{"descriptor", descriptor}, {"info", info}}};
}

std::string description_text(const std::vector<Node>& nodes) {
    std::string text = "# written by a test\n";
    for (const Node& node : nodes) {
        // For example, path "\DPIA_directory\X" with kind 3 gives "[\DPIA_directory\X] kind=3",
        // then one "name = value" line per property in order, with no blank line between nodes.
        text += "[" + node.path + "]";
        if (node.kind) {
            text += " kind=" + std::to_string(*node.kind);
        }
        text += "\n";
        for (const auto& [name, value] : node.properties) {
            text += name + " = " + value + "\n";
        }
    }
    return text;
}

void write_text_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace description_fixture
