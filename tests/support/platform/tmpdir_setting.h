#pragma once

// TMPDIR names a folder while the object lives; what it named before, or
// that it was not set, comes back when the object goes.
#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

class TmpdirSetting {
  public:
    explicit TmpdirSetting(const std::filesystem::path& folder);
    ~TmpdirSetting();
    TmpdirSetting(const TmpdirSetting&) = delete;
    TmpdirSetting& operator=(const TmpdirSetting&) = delete;

  private:
    std::optional<std::string> m_before;
};

} // namespace test_support
