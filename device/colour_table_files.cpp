/*
 * Names and handles a page's colour-table files. colour_table_path builds "<folder><kind>.dat" or
 * ".tbl", file_exists probes a path, and read_whole_file and write_whole_file move whole files in
 * and out as byte blocks.
 */
#include "device/colour_table_files.h"

#include <cerrno>
#include <cstdio>

#include "job_output/owned_file.h"
#include "platform/win/files.h"

std::u16string colour_table_path(std::u16string_view folder, Colour_Table_Kind kind,
                                 Colour_Table_File file) {
    std::u16string path(folder);
    path += colour_table_kind_name(kind);
    // Only the container file gets ".dat"; the table file and any other value get ".tbl".
    path += file == Colour_Table_File::container ? u".dat" : u".tbl";
    return path;
}

std::int32_t file_exists(const char16_t* path) noexcept {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    FindClose(search);
    return 1;
}

std::optional<std::vector<std::uint8_t>> read_whole_file(const char16_t* path) noexcept {
    // OwnedFile closes the stream on every return path.
    const job_output::OwnedFile file(_wfopen(path, u"rb"));
    const std::optional<std::uint64_t> length = job_output::file_length(file.get());
    if (!length) {
        return std::nullopt;
    }
    try {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
        // Reading one byte past the measured length must hit EOF, so a file that grew after
        // measuring fails the read.
        if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
            std::fgetc(file.get()) != EOF || std::ferror(file.get()) != 0) {
            return std::nullopt;
        }
        return bytes;
    } catch (...) {
        // Allocating the vector is the only throwing step, so its exception is reported as ENOMEM.
        errno = ENOMEM;
        return std::nullopt;
    }
}

bool write_whole_file(const char16_t* path, std::span<const std::uint8_t> bytes) noexcept {
    std::FILE* file = _wfopen(path, u"wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write. A flush error at close also yields false.
    return std::fclose(file) == 0 && written;
}
