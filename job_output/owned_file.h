#pragma once

#include <cstdio>
#include <memory>

namespace job_output {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// A standard-library file that is closed when it goes.
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens path with an fopen mode; empty when there is no path or the file
// cannot be opened.
inline OwnedFile open_file(const char* path, const char* mode) noexcept {
    return OwnedFile(path != nullptr ? std::fopen(path, mode) : nullptr);
}

} // namespace job_output
