#pragma once

// Writes driver description files in the text form that platform/README.md
// describes, so that tests can give a plug-in module the file it reads.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace description_fixture {

struct Node {
    std::string path;        // "\DPIA_directory\TK2200"
    std::optional<int> kind; // written as "kind=N" when given
    std::vector<std::pair<std::string, std::string>> properties;
};

// The node from which a definition takes its model and family texts.
Node driver_node(const std::string& name, const std::string& descriptor, const std::string& info);

std::string description_text(const std::vector<Node>& nodes);

// Writes the text as the file; throws std::runtime_error when it cannot.
void write_text_file(const std::filesystem::path& path, const std::string& text);

} // namespace description_fixture
