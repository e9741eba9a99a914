/*
 * Changes the process-wide TMPDIR, which every getenv caller sees, for the object's lifetime.
 */
#include "tests/support/platform/tmpdir_setting.h"

#include <cstdlib>

namespace test_support {

TmpdirSetting::TmpdirSetting(const std::filesystem::path& folder) {
    // Copied now because the pointer getenv returns may not survive the setenv below.
    if (const char* before = std::getenv("TMPDIR")) {
        m_before = before;
    }
    ::setenv("TMPDIR", folder.c_str(), 1);
}

TmpdirSetting::~TmpdirSetting() {
    if (m_before) {
        ::setenv("TMPDIR", m_before->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

} // namespace test_support
