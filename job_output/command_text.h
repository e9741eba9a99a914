#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace job_output {

// Assembles one short command of the raster command stream (an escape
// sequence or a job-language line with its numbers) so that it goes out as
// one write. Numbers are plain decimal, with a minus sign when negative,
// whatever the process locale.
class CommandText {
  public:
    CommandText& escape() noexcept { return text("\x1b"); }
    CommandText& text(std::string_view piece) noexcept;
    CommandText& number(std::int64_t value) noexcept;

    std::string_view view() const noexcept { return {bytes_, length_}; }

    // Writes the command as one item; false when the write failed.
    bool send(std::FILE* file) const noexcept;

  private:
    // The longest command is a job-language margin line with a 64-bit value.
    char bytes_[64];
    std::size_t length_ = 0;
};

// Writes bytes as one item; false when they were not written (or there are none).
bool write_item(std::FILE* file, const void* bytes, std::size_t length) noexcept;

} // namespace job_output
