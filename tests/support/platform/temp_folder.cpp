/*
 * Makes a uniquely named folder with mkdtemp when constructed and removes it recursively when
 * destroyed, and turns paths into UTF-16 text.
 */
#include "tests/support/platform/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/text/utf.h"

namespace test_support {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rstdv-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::u16string wide_path(const std::filesystem::path& path) {
    return platform::from_utf8(path.string());
}

} // namespace test_support
