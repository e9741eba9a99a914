#pragma once

#include <cstddef>
#include <cstdint>

// Read-only access to a database file by its 8-bit path (code page 1252,
// folders separated by '\' or '/'). The file is opened for shared reading
// and closed when the object goes, so every path out of a reader closes it.
// Only a regular file opens: a folder, a pipe or a device of that name counts
// as no file, and opening one never waits. A path that gets no memory opens
// nothing and leaves errno ENOMEM. Reads are positioned and all-or-nothing.
class Clip3File {
  public:
    explicit Clip3File(const char* path) noexcept;
    ~Clip3File();
    Clip3File(const Clip3File&) = delete;
    Clip3File& operator=(const Clip3File&) = delete;

    bool is_open() const noexcept { return descriptor_ >= 0; }
    // The file's length in bytes, taken when it was opened.
    std::uint64_t size() const noexcept { return size_; }
    // Reads exactly count bytes at offset; false when fewer arrive.
    bool read_at(std::uint64_t offset, void* out, std::size_t count) const noexcept;

  private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};
