#pragma once

#include "media_database/clip3_image.h"

#include <cstddef>
#include <cstdint>

// Why a load gave 0.
enum class Clip3LoadError : std::uint8_t {
    none,
    null_path,
    open_failed,
    short_header,
    bad_magic,
    bad_format_version,
    short_section_table,
    sections_outside_file,
    reserved_section_not_empty,
    required_section_empty,
    language_list_size,
    record_section_too_small,
    bad_record_size,
    record_outside_section,
    extra_block_truncated,
    extra_block_size,
    extra_block_sections_outside,
    extra_block_has_records,
    image_too_large,
    buffer_too_small,
    read_failed,
    out_of_memory,
};

// A short English name of the reason, for messages and test output.
const char* clip3LoadErrorName(Clip3LoadError error) noexcept;

// Loads the database at path (8-bit, code page 1252, as the driver makes its
// paths; see clip3_file.h). With buffer null, returns the image size; with a
// buffer of at least that size, writes the image there and returns the same
// size. 0 on any failure. The file is checked whole in both calls, so a size
// query succeeds only for a file that loads.
std::uint32_t clip3LoadDatabase(const char* path, MediaDatabaseImage* buffer) noexcept;

// As clip3LoadDatabase, but the fill writes at most capacity bytes (failing
// with buffer_too_small otherwise), and the reason of a failure goes to error
// when it is not null.
std::uint32_t clip3LoadDatabaseEx(const char* path, MediaDatabaseImage* buffer,
                                  std::size_t capacity, Clip3LoadError* error) noexcept;

// Reads only the header of the file at path into info, whose zero bytes the
// caller provides. 1 when the file opens, holds 32 bytes and the magic
// matches; the format version is not compared. 0 otherwise.
int clip3ReadDbInfo(const char* path, MediaDatabaseInfo* info) noexcept;
