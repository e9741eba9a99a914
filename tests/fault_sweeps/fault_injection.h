#pragma once

#include <cerrno>
#include <cstdint>

// Fault injection through link-time seams of this test executable: it
// replaces the global allocation functions, the C library's converter set-up
// (iconv_open) and its file reads, writes and flushes to the disk (pread,
// fread, fgetc, fwrite, fflush, fclose, fsync) with versions that pass
// through to the real ones until they are told to fail one, and asks the
// imaging stand-in to put the pixel memory of its images to the same test.
// Operations on the standard streams are never counted or failed.
namespace fault_injection {

enum class Fault {
    allocation,       // operator new and new[], throwing and nothrow, a converter
                      // set-up, and an image's pixel memory
    converter_set_up, // only the allocations of a converter's set-up
    read_or_write,    // a read or write of a file
    write,            // a write of a file: fwrite, fflush or fclose
    sync,             // a flush of a file to the disk: fsync
};

// From now on counts the operations of the kind and fails the n-th, counting
// from 1: an allocation gives no memory (nullptr, or std::bad_alloc for the
// throwing forms; iconv_open fails with ENOMEM; the image is refused as when
// memory runs out), a read, write or flush reports an error (errno error, EIO
// unless told otherwise, and the error indicator of a standard-library file
// set; a failing fclose still closes the file, and a failing fsync flushes
// nothing).
void fail_nth(Fault fault, std::uint64_t n, int error = EIO) noexcept;

struct Tally {
    std::uint64_t seen = 0; // operations of the kind since fail_nth
    bool failed = false;    // whether the n-th was reached and failed
};

// Stops counting and failing.
Tally stop() noexcept;

// Blocks from operator new not yet given back, counted all the time.
std::int64_t live_allocations() noexcept;

// File descriptors the process holds open.
int open_descriptors();

} // namespace fault_injection
