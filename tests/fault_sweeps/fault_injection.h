#pragma once

#include <cerrno>
#include <cstdint>
#include <sys/types.h>

// Fault injection through link-time seams of this test executable: it
// replaces the global allocation functions, the C library's converter set-up
// (iconv_open) and its file reads, writes and flushes to the disk (pread,
// fread, fgetc, fwrite, fflush, fclose, fsync) with versions that pass
// through to the real ones until they are told to fail one, and asks the
// imaging stand-in to put the pixel memory of its images to the same test.
// Operations on the standard streams are never counted or failed. In a run
// forked by fork_runs, the removal of a folder (unlinkat) fails as that of
// a mount point does, so that the folders the process that goes on holds
// open are still there when it has put back what the run changed.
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

// What a process that forks a run at each operation does around the forks.
// Its functions are called from within the operation (an allocation
// included), must not throw, and what they do themselves is not counted.
class ForkedRuns {
  public:
    virtual ~ForkedRuns() = default;
    // Whether to fork a run in which the n-th operation fails.
    virtual bool forks_at(std::uint64_t n) noexcept = 0;
    // Called before each fork.
    virtual void before_fork(std::uint64_t n) noexcept = 0;
    // Called in the parent with the child forked at the n-th operation; the
    // operation proceeds when it returns.
    virtual void after_fork(pid_t child, std::uint64_t n) noexcept = 0;
};

// From now on counts the operations of the kind this process makes (none of
// a process it forks otherwise) and, at each one the runs ask for, forks a
// child in which that operation fails, as the n-th of fail_nth does, and no
// other does. The parent goes on as if nothing had failed.
void fork_runs(Fault fault, ForkedRuns& runs) noexcept;

// In a child forked by fork_runs: the number of the operation that failed
// in it; 0 in any other process.
std::uint64_t forked_at() noexcept;

// Blocks from operator new not yet given back, counted all the time.
std::int64_t live_allocations() noexcept;

// File descriptors the process holds open.
int open_descriptors();

} // namespace fault_injection
