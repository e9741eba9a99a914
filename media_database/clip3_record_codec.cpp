/*
 * Run-length codes record bodies with one escape byte and decodes them into a bounded buffer.
 * CodeSink lets the encoder measure and write in the same loop.
 */
#include "media_database/clip3_record_codec.h"

namespace {

constexpr std::uint8_t escape = 0xFF;
// A run stops at 255 so its count fits the byte after the escape.
constexpr std::size_t longest_run = 255;

class CodeSink {
  public:
    explicit CodeSink(std::uint8_t* out) noexcept : out_(out) {}
    void put(std::uint8_t byte) noexcept {
        if (out_ != nullptr) {
            out_[length_] = byte;
        }
        ++length_;
    }
    std::size_t length() const noexcept { return length_; }

  private:
    std::uint8_t* out_;
    std::size_t length_ = 0;
};

} // namespace

std::size_t clip3RleEncode(const std::uint8_t* body, std::size_t length,
                           std::uint8_t* out) noexcept {
    CodeSink sink(out);
    std::size_t position = 0;
    while (position < length) {
        const std::uint8_t value = body[position];
        std::size_t run = 1;
        while (run < longest_run && position + run < length && body[position + run] == value) {
            ++run;
        }
        // An escaped run costs three bytes, so runs of one or two go out plain. Any run of 0xFF is
        // escaped, even a single one, because a plain 0xFF would read as an escape: 7,7,7 becomes
        // FF 03 07 and a lone FF becomes FF 01 FF.
        if (run <= 2 && value != escape) {
            for (std::size_t i = 0; i < run; ++i) {
                sink.put(value);
            }
        } else {
            sink.put(escape);
            sink.put(static_cast<std::uint8_t>(run));
            sink.put(value);
        }
        position += run;
    }
    sink.put(0);
    return sink.length();
}

bool clip3RleDecode(const std::uint8_t* code, std::size_t stored_length, std::uint8_t* out,
                    std::size_t capacity) noexcept {
    // A stored length of 0 or 1 holds no code, so out is left as it was.
    if (stored_length <= 1) {
        return true;
    }
    // The trailing zero byte is counted in the stored length but never read.
    const std::size_t code_length = stored_length - 1;
    std::size_t read = 0;
    std::size_t written = 0;
    while (read < code_length) {
        const std::uint8_t byte = code[read++];
        if (byte != escape) {
            if (written == capacity) {
                return false;
            }
            out[written++] = byte;
            continue;
        }
        if (code_length - read < 2) {
            return false;
        }
        const std::size_t count = code[read];
        const std::uint8_t value = code[read + 1];
        read += 2;
        // written never exceeds capacity, so capacity - written cannot wrap.
        if (count > capacity - written) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            out[written++] = value;
        }
    }
    return true;
}
