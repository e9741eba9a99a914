#include "tools/jobcheck/decoder/page_png.h"

#include "tools/command_line/command_line.h"
#include "tools/jobcheck/decoder/packbits_decoder.h"
#include "tools/jobcheck/decoder/page_paper.h"
#include "tools/jobcheck/decoder/text_format.h"
#include "tools/output_files/whole_file.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace jobcheck {

namespace {

// libpng refuses larger pictures unless told otherwise.
constexpr std::uint64_t max_picture_side = 1000000;
// An A0 colour page at 600 dpi is about 1.7 GB of pixels. The bound keeps a
// forged skip count from having the picture written for hours.
constexpr std::uint64_t max_picture_bytes = std::uint64_t{4} << 30;
// Rows the job skips are drawn white: no byte of the job fills them, yet each
// costs as much to write as a row sent, about 2 s a GiB. Blank rows worth
// 1 GiB (two thirds of an A0 colour page at 600 dpi) are drawn; more are
// refused, so that a small job with long skips cannot keep the picture
// writer busy for long. A blank page is drawn in 1 bit a pixel and held to
// the same bound: an A0 page at 600 dpi is about 70 MB of it.
constexpr std::uint64_t max_blank_picture_bytes = std::uint64_t{1} << 30;
constexpr std::uint8_t white = 0xFF;
// The picture is written for speed. libpng's default tries every filter on
// every row and compresses at level 6, which made writing the picture most
// of a plot's time. A page's rows mostly repeat the row above (lines, fills,
// white paper), so the "up" filter alone does well; with level 3 a large
// page is written about three times as fast, in a file at most about twice
// as large.
constexpr int compression_level = 3;
constexpr double metres_per_inch = 0.0254;
constexpr std::uint64_t tenths_of_mm_per_inch = 254;

struct PictureShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 8;
    int colour_type = PNG_COLOR_TYPE_RGB;
    std::size_t row_bytes = 0;
    std::uint32_t dots_per_metre_x = 0;
    std::uint32_t dots_per_metre_y = 0;
};

std::uint32_t dots_per_metre(std::int64_t dots_per_inch) {
    const double value = std::round(static_cast<double>(dots_per_inch) / metres_per_inch);
    return value > 0 && value <= std::numeric_limits<std::uint32_t>::max()
               ? static_cast<std::uint32_t>(value)
               : 0;
}

// Fills picture rows from the page one at a time, so that only the stream and
// one decoded row are ever in memory.
class PictureRows {
  public:
    PictureRows(const DecodedStream& stream, const PictureShape& shape)
        : stream_(stream), page_(stream.page), shape_(shape) {
        for (auto& plane : planes_) {
            plane.resize(page_.row_bytes);
        }
    }

    void fill(std::uint32_t y, std::uint8_t* out) {
        // A row the job skipped, or any row of a page without pixels.
        if (next_ == page_.rows.size() || page_.rows[next_].y != y || page_.row_bytes == 0) {
            std::fill_n(out, shape_.row_bytes, white);
            return;
        }
        const RasterRow& row = page_.rows[next_++];
        for (std::uint8_t plane = 0; plane < row.plane_count; ++plane) {
            packbits_decode(bytes_in(stream_.bytes, row.planes[plane]), planes_[plane]);
        }
        switch (page_.format) {
        case RasterFormat::colour:
            for (std::size_t x = 0; x < page_.row_bytes; ++x) {
                out[3 * x] = planes_[0][x];
                out[3 * x + 1] = planes_[1][x];
                out[3 * x + 2] = planes_[2][x];
            }
            break;
        case RasterFormat::grey:
            std::copy(planes_[0].begin(), planes_[0].end(), out);
            break;
        case RasterFormat::one_bit:
            // Set bits are ink; in a 1-bit grey picture 0 is black.
            std::transform(planes_[0].begin(), planes_[0].end(), out,
                           [](std::uint8_t bits) { return static_cast<std::uint8_t>(~bits); });
            break;
        }
    }

    static void fill_row(void* rows, std::uint32_t y, std::uint8_t* out) {
        static_cast<PictureRows*>(rows)->fill(y, out);
    }

  private:
    const DecodedStream& stream_;
    const DecodedPage& page_;
    const PictureShape& shape_;
    std::array<std::vector<std::uint8_t>, 3> planes_;
    std::size_t next_ = 0;
};

struct PngFailure {
    char message[256];
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng's output goes to the whole file, which keeps the cause of a failed
// write (a full disk) for the message; libpng is only told to stop.
void write_to_file(png_structp png, png_bytep data, std::size_t length) {
    if (!static_cast<output_files::WholeFile*>(png_get_io_ptr(png))->write(data, length)) {
        png_error(png, "the file cannot be written");
    }
}

// Flushing is left to the whole file's commit.
void flush_nothing(png_structp) {}

using FillRow = void (*)(void* rows, std::uint32_t y, std::uint8_t* out);

// libpng reports its errors by a long jump back here, so nothing between the
// jump target and libpng may need destroying: this function holds only plain
// values, and the row buffer and row source belong to the caller.
bool write_png_rows(output_files::WholeFile& file, const PictureShape& shape,
                    std::uint8_t* row_buffer, FillRow fill_row, void* rows, PngFailure& failure) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "libpng could not start");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, write_to_file, flush_nothing);
    png_set_IHDR(png, info, shape.width, shape.height, shape.bit_depth, shape.colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (shape.dots_per_metre_x != 0 && shape.dots_per_metre_y != 0) {
        png_set_pHYs(png, info, shape.dots_per_metre_x, shape.dots_per_metre_y,
                     PNG_RESOLUTION_METER);
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, compression_level);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < shape.height; ++y) {
        fill_row(rows, y, row_buffer);
        png_write_row(png, row_buffer);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The shape of a page that sent rows with pixels.
bool picture_shape(const DecodedPage& page, PictureShape& shape, std::string& error) {
    const std::uint64_t width =
        page.format == RasterFormat::one_bit ? std::uint64_t{page.row_bytes} * 8 : page.row_bytes;
    const std::uint64_t bytes_per_row =
        page.format == RasterFormat::colour ? std::uint64_t{page.row_bytes} * 3 : page.row_bytes;
    if (width > max_picture_side || page.height > max_picture_side ||
        bytes_per_row * page.height > max_picture_bytes) {
        error = format_text("a page of %llu x %llu pixels is too big for a picture (at most "
                            "%llu pixels each way and %llu bytes of pixels)",
                            static_cast<unsigned long long>(width),
                            static_cast<unsigned long long>(page.height),
                            static_cast<unsigned long long>(max_picture_side),
                            static_cast<unsigned long long>(max_picture_bytes));
        return false;
    }
    const std::uint64_t blank_bytes = bytes_per_row * page.skipped_rows;
    if (blank_bytes > max_blank_picture_bytes) {
        error = format_text("the page skips %llu rows of %llu pixels: %llu bytes of white picture "
                            "that no row of the job fills (at most %llu are drawn)",
                            static_cast<unsigned long long>(page.skipped_rows),
                            static_cast<unsigned long long>(width),
                            static_cast<unsigned long long>(blank_bytes),
                            static_cast<unsigned long long>(max_blank_picture_bytes));
        return false;
    }
    shape.width = static_cast<std::uint32_t>(width);
    shape.height = static_cast<std::uint32_t>(page.height);
    shape.dots_per_metre_x = dots_per_metre(page.resolution_x);
    shape.dots_per_metre_y = dots_per_metre(page.resolution_y);
    switch (page.format) {
    case RasterFormat::colour:
        shape.colour_type = PNG_COLOR_TYPE_RGB;
        shape.row_bytes = page.row_bytes * 3;
        break;
    case RasterFormat::grey:
        shape.colour_type = PNG_COLOR_TYPE_GRAY;
        shape.row_bytes = page.row_bytes;
        break;
    case RasterFormat::one_bit:
        shape.colour_type = PNG_COLOR_TYPE_GRAY;
        shape.bit_depth = 1;
        shape.row_bytes = page.row_bytes;
        break;
    }
    return true;
}

// A page without pixels: no rows, or rows of no bytes.
bool is_blank(const DecodedPage& page) {
    return page.rows.empty() || page.row_bytes == 0;
}

// The dots of a side of the paper at the resolution, rounded.
std::uint64_t dots_of(std::int64_t tenths_of_mm, std::int64_t dots_per_inch) {
    const auto product =
        static_cast<std::uint64_t>(tenths_of_mm) * static_cast<std::uint64_t>(dots_per_inch);
    return (product + tenths_of_mm_per_inch / 2) / tenths_of_mm_per_inch;
}

// The shape of a blank page: its paper, as the job's header names it, at the
// page's resolution, white in 1 bit a pixel.
bool blank_picture_shape(const DecodedStream& stream, PictureShape& shape, std::string& error) {
    const DecodedPage& page = stream.page;
    PagePaper paper;
    std::string reason;
    if (!page_paper(stream.job_language, paper, reason)) {
        error =
            "the page has no rows, and its paper has no known size to draw it blank at: " + reason;
        return false;
    }
    constexpr std::int64_t max_resolution = std::numeric_limits<std::int32_t>::max();
    if (page.resolution_x < 1 || page.resolution_y < 1 || page.resolution_x > max_resolution ||
        page.resolution_y > max_resolution) {
        error = format_text("the page has no rows, and its resolution of %lld x %lld dpi gives "
                            "its paper no size in dots",
                            static_cast<long long>(page.resolution_x),
                            static_cast<long long>(page.resolution_y));
        return false;
    }
    const std::uint64_t width = dots_of(paper.width_tenths, page.resolution_x);
    const std::uint64_t height = dots_of(paper.length_tenths, page.resolution_y);
    if (width == 0 || height == 0 || width > max_picture_side || height > max_picture_side) {
        error = format_text("a blank page of %llu x %llu pixels has no picture (it needs 1 to "
                            "%llu pixels each way)",
                            static_cast<unsigned long long>(width),
                            static_cast<unsigned long long>(height),
                            static_cast<unsigned long long>(max_picture_side));
        return false;
    }
    const std::uint64_t row_bytes = (width + 7) / 8;
    const std::uint64_t blank_bytes = row_bytes * height;
    if (blank_bytes > max_blank_picture_bytes) {
        error = format_text("a blank page of %llu x %llu pixels: %llu bytes of white picture "
                            "that no row of the job fills (at most %llu are drawn)",
                            static_cast<unsigned long long>(width),
                            static_cast<unsigned long long>(height),
                            static_cast<unsigned long long>(blank_bytes),
                            static_cast<unsigned long long>(max_blank_picture_bytes));
        return false;
    }
    shape.width = static_cast<std::uint32_t>(width);
    shape.height = static_cast<std::uint32_t>(height);
    shape.bit_depth = 1;
    shape.colour_type = PNG_COLOR_TYPE_GRAY;
    shape.row_bytes = static_cast<std::size_t>(row_bytes);
    shape.dots_per_metre_x = dots_per_metre(page.resolution_x);
    shape.dots_per_metre_y = dots_per_metre(page.resolution_y);
    return true;
}

// Writes the picture to the whole file made of the place: a path, or a
// folder held open and a name in it.
template <typename... Place>
bool write_picture(const DecodedStream& stream, std::string& error, const Place&... place) {
    PictureShape shape;
    if (!(is_blank(stream.page) ? blank_picture_shape(stream, shape, error)
                                : picture_shape(stream.page, shape, error))) {
        return false;
    }
    std::vector<std::uint8_t> row_buffer(shape.row_bytes);
    PictureRows rows(stream, shape);
    PngFailure failure{};
    output_files::WholeFile file(place...);
    // A picture libpng did not finish is never committed: the partial file
    // goes with the whole file.
    const bool drawn = file.ok() && write_png_rows(file, shape, row_buffer.data(),
                                                   PictureRows::fill_row, &rows, failure);
    if (!drawn && file.ok()) {
        error = "cannot write " + command_line::quoted(file.path()) + ": " + failure.message;
        return false;
    }
    if (!drawn || !file.commit()) {
        error = file.failure();
        return false;
    }
    return true;
}

} // namespace

bool write_page_png(const DecodedStream& stream, const std::string& path, std::string& error) {
    return write_picture(stream, error, path);
}

bool write_page_png(const DecodedStream& stream, const output_files::HeldFolder& folder,
                    const std::string& name, std::string& error) {
    return write_picture(stream, error, folder, name);
}

} // namespace jobcheck
