#pragma once

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The path of a file of this name in the folder.
    std::string file(std::string_view name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

// A path as the host's wide text.
std::u16string wide_path(const std::filesystem::path& path);

} // namespace test_support
