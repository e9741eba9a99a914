#include "tests/fault_sweeps/fault_injection.h"

#include "platform/imaging/imaging_test_controls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <new>
#include <sys/types.h>
#include <unistd.h>

namespace fault_injection {
namespace {

struct Injector {
    bool armed = false;
    Fault fault = Fault::allocation;
    std::uint64_t fail_at = 0;
    int error = EIO;
    Tally tally;
    // Set by fork_runs: the runs to fork, and the process that forks them.
    ForkedRuns* runs = nullptr;
    pid_t parent = 0;
};

// Constant-initialised, so usable by allocations made before main.
Injector g_injector;
std::atomic<std::int64_t> g_live_allocations{0};
// While the forked runs' functions run: their own operations are not counted.
bool g_in_runs = false;
std::uint64_t g_forked_at = 0;

enum class Operation { allocation, converter_set_up, read, write, sync };

// Whether the armed fault counts operations of the kind.
bool counts(Operation operation) noexcept {
    switch (g_injector.fault) {
    case Fault::allocation:
        return operation == Operation::allocation || operation == Operation::converter_set_up;
    case Fault::converter_set_up:
        return operation == Operation::converter_set_up;
    case Fault::read_or_write:
        return operation == Operation::read || operation == Operation::write;
    case Fault::write:
        return operation == Operation::write;
    case Fault::sync:
        return operation == Operation::sync;
    }
    return false;
}

// Forks a run at the n-th operation when the runs ask for one; true in the
// child, in which the operation fails.
bool forks_failing_run(std::uint64_t n) noexcept {
    ForkedRuns& runs = *g_injector.runs;
    g_in_runs = true;
    if (!runs.forks_at(n)) {
        g_in_runs = false;
        return false;
    }
    runs.before_fork(n);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child's one fault is this one.
        g_injector = Injector{false, g_injector.fault, n, g_injector.error, Tally{n, true}};
        g_forked_at = n;
        g_in_runs = false;
        return true;
    }
    runs.after_fork(child, n);
    g_in_runs = false;
    return false;
}

// Counts one operation of the kind; true when it is the one to fail.
bool fails(Operation operation) noexcept {
    if (!g_injector.armed || !counts(operation) || g_in_runs) {
        return false;
    }
    if (g_injector.runs != nullptr) {
        return ::getpid() == g_injector.parent && forks_failing_run(++g_injector.tally.seen);
    }
    if (++g_injector.tally.seen != g_injector.fail_at) {
        return false;
    }
    g_injector.tally.failed = true;
    return true;
}

bool standard_stream(const std::FILE* stream) noexcept {
    return stream == stdin || stream == stdout || stream == stderr;
}

bool fails_on(std::FILE* stream, Operation operation) noexcept {
    if (standard_stream(stream) || !fails(operation)) {
        return false;
    }
    errno = g_injector.error;
    stream->_flags |= _IO_ERR_SEEN; // the C library's error indicator, which ferror reads
    return true;
}

// The definition this executable's own one hides.
template <typename Function> Function next_definition(const char* name) noexcept {
    void* const found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

void* allocate(std::size_t size) noexcept {
    if (fails(Operation::allocation)) {
        return nullptr;
    }
    void* const block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        ++g_live_allocations;
    }
    return block;
}

void* allocate_or_throw(std::size_t size) {
    void* const block = allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void release(void* block) noexcept {
    if (block != nullptr) {
        --g_live_allocations;
        std::free(block);
    }
}

bool image_memory_refused() noexcept {
    return fails(Operation::allocation);
}

} // namespace

void fail_nth(Fault fault, std::uint64_t n, int error) noexcept {
    g_injector = Injector{true, fault, n, error, Tally{}};
    Atil::TestControls::refuseImageMemoryWhen(image_memory_refused);
}

void fork_runs(Fault fault, ForkedRuns& runs) noexcept {
    g_injector = Injector{true, fault, 0, EIO, Tally{}, &runs, ::getpid()};
    Atil::TestControls::refuseImageMemoryWhen(image_memory_refused);
}

std::uint64_t forked_at() noexcept {
    return g_forked_at;
}

Tally stop() noexcept {
    g_injector.armed = false;
    return g_injector.tally;
}

std::int64_t live_allocations() noexcept {
    return g_live_allocations;
}

int open_descriptors() {
    DIR* const folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = readdir(folder)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(folder);
    return count;
}

} // namespace fault_injection

using fault_injection::Operation;

// Every allocation of the executable comes from malloc through these, so the
// matching deallocation functions are replaced as well.
void* operator new(std::size_t size) {
    return fault_injection::allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
    return fault_injection::allocate_or_throw(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return fault_injection::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return fault_injection::allocate(size);
}
void operator delete(void* block) noexcept {
    fault_injection::release(block);
}
void operator delete[](void* block) noexcept {
    fault_injection::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    fault_injection::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    fault_injection::release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    fault_injection::release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    fault_injection::release(block);
}

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
    using Iconv_open = iconv_t (*)(const char*, const char*);
    static const Iconv_open next = fault_injection::next_definition<Iconv_open>("iconv_open");
    if (fault_injection::fails(Operation::converter_set_up)) {
        errno = ENOMEM;
        return reinterpret_cast<iconv_t>(-1);
    }
    return next(to, from);
}

ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const Pread next = fault_injection::next_definition<Pread>("pread");
    if (fault_injection::fails(Operation::read)) {
        errno = fault_injection::g_injector.error;
        return -1;
    }
    return next(descriptor, buffer, count, offset);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
    using Fread = size_t (*)(void*, size_t, size_t, FILE*);
    static const Fread next = fault_injection::next_definition<Fread>("fread");
    return fault_injection::fails_on(stream, Operation::read) ? 0
                                                              : next(buffer, size, count, stream);
}

int fgetc(FILE* stream) {
    using Fgetc = int (*)(FILE*);
    static const Fgetc next = fault_injection::next_definition<Fgetc>("fgetc");
    return fault_injection::fails_on(stream, Operation::read) ? EOF : next(stream);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    using Fwrite = size_t (*)(const void*, size_t, size_t, FILE*);
    static const Fwrite next = fault_injection::next_definition<Fwrite>("fwrite");
    return fault_injection::fails_on(stream, Operation::write) ? 0
                                                               : next(buffer, size, count, stream);
}

int fflush(FILE* stream) {
    using Fflush = int (*)(FILE*);
    static const Fflush next = fault_injection::next_definition<Fflush>("fflush");
    return stream != nullptr && fault_injection::fails_on(stream, Operation::write) ? EOF
                                                                                    : next(stream);
}

int fclose(FILE* stream) {
    using Fclose = int (*)(FILE*);
    static const Fclose next = fault_injection::next_definition<Fclose>("fclose");
    const bool failed = fault_injection::fails_on(stream, Operation::write);
    const int closed = next(stream);
    return failed ? EOF : closed;
}

// In a run forked by fork_runs no folder is removed: the process that goes
// on from the fork may hold it open, and a folder that is gone cannot be put
// back with the same inode. The removal fails there as that of a mount
// point does, and the process that forked the run undoes the rest of what
// the run left.
int unlinkat(int folder, const char* name, int flags) {
    using Unlinkat = int (*)(int, const char*, int);
    static const Unlinkat next = fault_injection::next_definition<Unlinkat>("unlinkat");
    if ((flags & AT_REMOVEDIR) != 0 && fault_injection::g_forked_at != 0) {
        errno = EBUSY;
        return -1;
    }
    return next(folder, name, flags);
}

int fsync(int descriptor) {
    using Fsync = int (*)(int);
    static const Fsync next = fault_injection::next_definition<Fsync>("fsync");
    if (fault_injection::fails(Operation::sync)) {
        errno = fault_injection::g_injector.error;
        return -1;
    }
    return next(descriptor);
}

} // extern "C"
