#pragma once

// The driver description (".DRC") file: a tree of named nodes with text
// properties, written as UTF-8 text. The format is described in
// platform/README.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DescriptionProperty {
    std::u16string name;
    std::u16string value;
};

struct DescriptionNode {
    std::u16string name;
    int kind = 1;
    std::vector<DescriptionProperty> properties;
    std::vector<DescriptionNode> children;

    const DescriptionNode* child(std::u16string_view child_name) const;
    const std::u16string* property(std::u16string_view property_name) const;
};

// The description file of a driver: the driver's path with the extension
// of its file name replaced by ".DRC" (C:\drv\rstdvex10_10.hdi gives
// C:\drv\rstdvex10_10.DRC).
std::u16string description_file_path(std::u16string_view driver_path);

class DescriptionFile {
  public:
    // The file's tree, or nullopt with a message naming the line at fault.
    static std::optional<DescriptionFile> parse(std::string_view text, std::string& error);
    // The tree of the regular file at the path, or nullopt with why, without
    // the path: "it is not a regular file" (a folder, a pipe, a device, a
    // link to one), the system's reason it cannot be opened or read ("No such
    // file or directory"; "it cannot be opened: the limit of open files is
    // reached" when no descriptor was left for it), "it is too large for a
    // description file" (more than 16 MiB), or the line at fault. A pipe at
    // the path is never waited on.
    static std::optional<DescriptionFile> load(std::u16string_view path, std::string& error);

    const DescriptionNode& root() const { return m_root; }
    // Nodes and properties by path: "\DPIA_directory\TK2200" names a node,
    // "\DPIA_directory\TK2200\descriptor" a property of it.
    const DescriptionNode* find_node(std::u16string_view path) const;
    const std::u16string* find_property(std::u16string_view path) const;

  private:
    DescriptionNode m_root;
};

} // namespace platform
