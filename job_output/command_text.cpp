/*
 * Builds each command in a fixed buffer, silently cutting off what does not fit, and writes it out
 * with a single fwrite call.
 */
#include "job_output/command_text.h"

#include <charconv>
#include <cstring>

namespace job_output {

CommandText& CommandText::text(std::string_view piece) noexcept {
    const std::size_t room = sizeof bytes_ - length_;
    // With 60 bytes held, a 10-byte piece copies only 4 bytes; the rest is dropped.
    const std::size_t taken = piece.size() < room ? piece.size() : room;
    std::memcpy(bytes_ + length_, piece.data(), taken);
    length_ += taken;
    return *this;
}

CommandText& CommandText::number(std::int64_t value) noexcept {
    char digits[24];
    // to_chars ignores the locale; 24 characters cover any int64, which needs at most 20 with its
    // sign.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

bool CommandText::send(std::FILE* file) const noexcept {
    return write_item(file, bytes_, length_);
}

bool write_item(std::FILE* file, const void* bytes, std::size_t length) noexcept {
    if (file == nullptr || bytes == nullptr || length == 0) {
        return false;
    }
    // Writing one item of `length` bytes returns 1 only when all of the bytes went out.
    return std::fwrite(bytes, length, 1, file) == 1;
}

} // namespace job_output
