#pragma once

// libtiff's PackBits codec run on TIFF files held in memory: the reference
// decoder for the raster rows and the anchor encoder of the benchmarks.
// Header only, so that test_support itself needs no libtiff; the test and
// benchmark executables that include it link libtiff.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace memory_tiff {

// The bytes of one TIFF file and a file position, behind libtiff's client
// procedures.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;

    static MemoryFile& of(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

    static tmsize_t read(thandle_t handle, void* buffer, tmsize_t size) {
        MemoryFile& file = of(handle);
        const std::uint64_t available =
            file.position < file.bytes.size() ? file.bytes.size() - file.position : 0;
        const auto count = std::min<std::uint64_t>(available, static_cast<std::uint64_t>(size));
        std::memcpy(buffer, file.bytes.data() + file.position, count);
        file.position += count;
        return static_cast<tmsize_t>(count);
    }

    static tmsize_t write(thandle_t handle, void* buffer, tmsize_t size) {
        MemoryFile& file = of(handle);
        const auto count = static_cast<std::uint64_t>(size);
        if (file.position + count > file.bytes.size()) {
            file.bytes.resize(file.position + count);
        }
        std::memcpy(file.bytes.data() + file.position, buffer, count);
        file.position += count;
        return size;
    }

    static toff_t seek(thandle_t handle, toff_t offset, int whence) {
        MemoryFile& file = of(handle);
        const std::uint64_t base = whence == SEEK_SET   ? 0
                                   : whence == SEEK_CUR ? file.position
                                                        : file.bytes.size();
        file.position = base + offset;
        return file.position;
    }

    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) { return of(handle).bytes.size(); }
    static int map(thandle_t, void**, toff_t*) { return 0; }
    static void unmap(thandle_t, void*, toff_t) {}

    TIFF* open(const char* mode) {
        position = 0;
        return TIFFClientOpen("memory", mode, this, read, write, seek, close, size, map, unmap);
    }
};

// Sets up an 8-bit grey PackBits image of rows_per_strip rows per strip.
inline void set_grey_packbits_fields(TIFF* tiff, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t rows_per_strip) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
}

// Decodes rows that were each PackBits-encoded on their own, all of the same
// length, through libtiff: each row becomes one raw strip of a one-row-per-
// strip image, read back with libtiff's decoder. The result holds the decoded
// rows in order, or is empty when libtiff refused the file.
inline std::vector<std::string> decode_rows(const std::vector<std::string>& encoded_rows,
                                            std::uint32_t row_length) {
    MemoryFile file;
    TIFF* writer = file.open("w");
    if (writer == nullptr) {
        return {};
    }
    const auto rows = static_cast<std::uint32_t>(encoded_rows.size());
    set_grey_packbits_fields(writer, row_length, rows, 1);
    for (std::uint32_t row = 0; row < rows; ++row) {
        std::string raw = encoded_rows[row];
        TIFFWriteRawStrip(writer, row, raw.data(), static_cast<tmsize_t>(raw.size()));
    }
    TIFFClose(writer);

    TIFF* reader = file.open("r");
    if (reader == nullptr) {
        return {};
    }
    std::vector<std::string> decoded;
    for (std::uint32_t row = 0; row < rows; ++row) {
        std::string bytes(row_length, '\0');
        const tmsize_t size = TIFFReadEncodedStrip(reader, row, bytes.data(), row_length);
        bytes.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        decoded.push_back(std::move(bytes));
    }
    TIFFClose(reader);
    return decoded;
}

} // namespace memory_tiff
