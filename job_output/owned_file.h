#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/win/files.h"

namespace job_output {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// A standard-library file that is closed when it goes.
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a native path with an fopen mode through the file layer, which makes
// a file to be written anew without following a link at its name; empty when
// there is no path or the file cannot be opened.
inline OwnedFile open_file(const char* path, const char* mode) noexcept {
    return OwnedFile(platform::open_native_file(path, mode));
}

// The length of an opened file, which is left at its start; none when it
// cannot be taken (a directory opens on some systems and reports an absurd
// length).
inline std::optional<std::uint64_t> file_length(std::FILE* file) noexcept {
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(length);
}

} // namespace job_output
