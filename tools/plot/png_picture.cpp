#include "tools/plot/png_picture.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "platform/win/descriptor_shortages.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"

namespace plot {

namespace {

// An A0 sheet at 600 dpi holds about 560 million dots; a picture of more
// pixels than an A1 sheet at 600 dpi is refused before it is read.
constexpr std::uint64_t max_pixels = 280'000'000;

// Every row comes from libpng as red, green, blue and alpha.
constexpr std::size_t channels = 4;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Where libpng's failure goes: its message, and the way back to the step
// that was reading.
struct PngFailure {
    std::jmp_buf back;
    char message[256] = {};
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->back, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void read_from_file(png_structp png, png_bytep data, std::size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) != length) {
        png_error(png, std::ferror(file) != 0 ? std::strerror(errno)
                                              : "the file ends inside the picture");
    }
}

// libpng's read and info structures of one file, freed when it goes.
class PngReadStructs {
  public:
    PngReadStructs(std::FILE* file, PngFailure& failure)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error,
                                       on_png_warning)) {
        if (m_png != nullptr) {
            m_info = png_create_info_struct(m_png);
            png_set_read_fn(m_png, file, read_from_file);
        }
    }
    ~PngReadStructs() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReadStructs(const PngReadStructs&) = delete;
    PngReadStructs& operator=(const PngReadStructs&) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

  private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

struct RowLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bit_depth = 8; // 8 or 16 once expanded
    int passes = 1;    // 7 for an interlaced file
    std::size_t row_bytes = 0;
};

// A sample as 8 bits, composed over white as light: the samples taken as
// light to the power 1 / 2.2 (which sRGB nearly is), (a x (v / m)^2.2 +
// 1 - a)^(1 / 2.2) with a the alpha over m, the largest sample. An opaque
// sample keeps its number: as it is in 8 bits, v x 255 / 65535 rounded in 16.
std::uint32_t composed(std::uint32_t value, std::uint32_t alpha, std::uint32_t largest) {
    if (alpha == largest) {
        return largest == 255 ? value : (value * 255 + 32767) / 65535;
    }
    const double opacity = static_cast<double>(alpha) / largest;
    const double light =
        opacity * std::pow(static_cast<double>(value) / largest, 2.2) + 1 - opacity;
    return static_cast<std::uint32_t>(std::lround(255 * std::pow(light, 1 / 2.2)));
}

// Every 8-bit sample and alpha composed, worked out once: index alpha x 256
// + sample.
const std::array<std::uint8_t, 65536>& composed_8_bits() {
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> built{};
        for (std::uint32_t i = 0; i < built.size(); ++i) {
            built[i] = static_cast<std::uint8_t>(composed(i & 0xFF, i >> 8, 255));
        }
        return built;
    }();
    return table;
}

void compose_row(const png_byte* row, const RowLayout& layout, std::uint32_t* pixels) {
    const std::array<std::uint8_t, 65536>& table = composed_8_bits();
    for (png_uint_32 x = 0; x < layout.width; ++x) {
        std::uint32_t rgb[3];
        if (layout.bit_depth == 16) {
            const png_byte* p = row + x * channels * 2;
            const auto sample = [p](std::size_t i) {
                return std::uint32_t{p[2 * i]} << 8 | p[2 * i + 1];
            };
            for (std::size_t i = 0; i < 3; ++i) {
                rgb[i] = composed(sample(i), sample(3), 65535);
            }
        } else {
            const png_byte* p = row + x * channels;
            for (std::size_t i = 0; i < 3; ++i) {
                rgb[i] = table[std::size_t{p[3]} << 8 | p[i]];
            }
        }
        pixels[x] = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    }
}

// The steps below call libpng, which leaves them by longjmp on a failure:
// they hold no object with a destructor.

// Reads the header and asks for every row as 8- or 16-bit RGBA: palettes,
// grey and samples of fewer bits expanded, a transparent colour as alpha,
// no alpha as opaque.
bool read_layout(png_structp png, png_infop info, PngFailure& failure, RowLayout& layout) {
    if (setjmp(failure.back) != 0) {
        return false;
    }
    png_read_info(png, info);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    layout.bit_depth = png_get_bit_depth(png, info);
    layout.row_bytes = png_get_rowbytes(png, info);
    return true;
}

// Reads the rows into the pixels: through one row of the buffer when the
// file is not interlaced, else the whole image into the buffer first.
bool read_pixels(png_structp png, PngFailure& failure, const RowLayout& layout, png_bytep buffer,
                 std::uint32_t* pixels) {
    if (setjmp(failure.back) != 0) {
        return false;
    }
    if (layout.passes == 1) {
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            png_read_row(png, buffer, nullptr);
            compose_row(buffer, layout, pixels + std::size_t{y} * layout.width);
        }
    } else {
        for (int pass = 0; pass < layout.passes; ++pass) {
            for (png_uint_32 y = 0; y < layout.height; ++y) {
                png_read_row(png, buffer + y * layout.row_bytes, nullptr);
            }
        }
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            compose_row(buffer + y * layout.row_bytes, layout,
                        pixels + std::size_t{y} * layout.width);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

// Why the path is no file to read, before it is opened; empty when it may be.
std::string unreadable_kind(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
        return "it is a folder";
    }
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, error) == 0 &&
        !error) {
        return "the file is empty";
    }
    return "";
}

} // namespace

PictureRead read_png_picture(const std::filesystem::path& path, Picture& picture,
                             std::string& error) {
    const std::string prefix = "cannot read " + command_line::quoted(path) + " as a PNG picture: ";
    if (const std::string kind = unreadable_kind(path); !kind.empty()) {
        error = prefix + kind;
        return PictureRead::refused;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        const int reason = errno;
        error = prefix + command_line::error_text(reason);
        return platform::out_of_descriptors(reason) ? PictureRead::no_descriptor
                                                    : PictureRead::refused;
    }
    PngFailure failure;
    const PngReadStructs structs(file.get(), failure);
    if (structs.png() == nullptr || structs.info() == nullptr) {
        error = prefix + "no memory for libpng";
        return PictureRead::no_memory;
    }
    RowLayout layout;
    if (!read_layout(structs.png(), structs.info(), failure, layout)) {
        error = prefix + failure.message;
        return PictureRead::refused;
    }
    const std::string size = std::to_string(layout.width) + " x " + std::to_string(layout.height);
    if (std::uint64_t{layout.width} * layout.height > max_pixels) {
        error = command_line::quoted(path) + " is " + size + " pixels, more than " +
                std::to_string(max_pixels / 1'000'000) + " million";
        return PictureRead::refused;
    }
    std::vector<png_byte> buffer;
    try {
        buffer.resize(layout.passes == 1 ? layout.row_bytes : layout.row_bytes * layout.height);
        picture.pixels.assign(std::size_t{layout.width} * layout.height, 0);
    } catch (const std::bad_alloc&) {
        picture.pixels = {};
        error =
            "not enough memory to read " + command_line::quoted(path) + " (" + size + " pixels)";
        return PictureRead::no_memory;
    }
    if (!read_pixels(structs.png(), failure, layout, buffer.data(), picture.pixels.data())) {
        picture.pixels = {};
        error = prefix + failure.message;
        return PictureRead::refused;
    }
    picture.width = static_cast<std::int32_t>(layout.width);
    picture.height = static_cast<std::int32_t>(layout.height);
    return PictureRead::read;
}

bool png_picture_size(const std::filesystem::path& path, std::uint32_t& width,
                      std::uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    width = image.width;
    height = image.height;
    png_image_free(&image);
    return true;
}

} // namespace plot
