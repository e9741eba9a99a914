/*
 * Writes a bit picture as a raw P4 bitmap and reads one back into packed rows. HeaderReader walks
 * the header once with a cursor. expect_magic must run first because it sets the cursor past "P4".
 * Each number call then skips white space and # comments before reading digits, and raster_start
 * checks the single separator byte. Decoding keeps the row bytes as stored, padding bits included.
 */
#include "tests/support/imaging/pbm_p4.h"

#include <cctype>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace test_support {

namespace {

class HeaderReader {
  public:
    explicit HeaderReader(const std::vector<std::uint8_t>& file) : file_(file) {}

    void expect_magic() {
        if (file_.size() < 2 || file_[0] != 'P' || file_[1] != '4') {
            throw std::runtime_error("not a P4 file");
        }
        at_ = 2;
    }

    int number() {
        skip_space_and_comments();
        int value = 0;
        std::size_t digits = 0;
        // Reads the longest run of decimal digits at the cursor; if there are none, it throws.
        for (; at_ < file_.size() && std::isdigit(file_[at_]) != 0; ++at_, ++digits) {
            value = value * 10 + (file_[at_] - '0');
        }
        if (digits == 0) {
            throw std::runtime_error("P4 header: number expected");
        }
        return value;
    }

    // The single white-space byte between the header and the raster.
    std::size_t raster_start() {
        if (at_ >= file_.size() || std::isspace(file_[at_]) == 0) {
            throw std::runtime_error("P4 header: white space expected");
        }
        return at_ + 1;
    }

  private:
    void skip_space_and_comments() {
        while (at_ < file_.size()) {
            if (file_[at_] == '#') {
                // A comment runs to the newline, which the outer loop then skips as white space.
                while (at_ < file_.size() && file_[at_] != '\n') {
                    ++at_;
                }
            } else if (std::isspace(file_[at_]) != 0) {
                ++at_;
            } else {
                return;
            }
        }
    }

    const std::vector<std::uint8_t>& file_;
    std::size_t at_ = 0;
};

} // namespace

std::vector<std::uint8_t> encode_pbm_p4(const Bitmap& picture) {
    // The width comes from the first row; row.at throws if a later row is shorter.
    const std::size_t width = picture.empty() ? 0 : picture.front().size();
    const std::string header =
        "P4\n" + std::to_string(width) + " " + std::to_string(picture.size()) + "\n";
    std::vector<std::uint8_t> file(header.begin(), header.end());
    for (const auto& row : picture) {
        std::vector<std::uint8_t> packed((width + 7) / 8, 0);
        for (std::size_t i = 0; i < width; ++i) {
            if (row.at(i)) {
                // The leftmost pixel goes in the top bit, so pixel 10 sets 0x20 in byte 1.
                packed[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
            }
        }
        file.insert(file.end(), packed.begin(), packed.end());
    }
    return file;
}

PbmP4Raster decode_pbm_p4(const std::vector<std::uint8_t>& file) {
    HeaderReader header(file);
    header.expect_magic();
    PbmP4Raster raster;
    raster.width = header.number();
    raster.height = header.number();
    std::size_t at = header.raster_start();
    const std::size_t row_bytes = (static_cast<std::size_t>(raster.width) + 7) / 8;
    for (int y = 0; y < raster.height; ++y, at += row_bytes) {
        // Each row needs (width + 7) / 8 bytes, for example 2 for width 9. Bytes after the last
        // row are ignored.
        if (at + row_bytes > file.size()) {
            throw std::runtime_error("P4 raster truncated");
        }
        raster.rows.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                                 file.begin() + static_cast<std::ptrdiff_t>(at + row_bytes));
    }
    return raster;
}

} // namespace test_support
