#include "tools/output_files/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "platform/win/file_lock.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/output_files/before_use.h"
#include "tools/output_files/folder_listing.h"
#include "tools/output_files/same_file.h"

namespace output_files {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view partial_suffix = ".partial";
// A partial file's name keeps at most this much of the file's name, so that
// it stays within the 255 bytes a name may have.
constexpr std::size_t kept_name_bytes = 200;

// ".<name>." : how every partial file of the file's name begins.
std::string partial_prefix(const std::string& name) {
    return "." + name.substr(0, kept_name_bytes) + ".";
}

// "<process>-<number>": digits, a dash, digits.
bool is_writer_tag(std::string_view tag) {
    const std::size_t dash = tag.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(tag.substr(0, dash)) &&
           digits(tag.substr(dash + 1));
}

bool is_partial_of(std::string_view entry, std::string_view prefix) {
    return entry.size() > prefix.size() + partial_suffix.size() && entry.starts_with(prefix) &&
           entry.ends_with(partial_suffix) &&
           is_writer_tag(
               entry.substr(prefix.size(), entry.size() - prefix.size() - partial_suffix.size()));
}

// True when the name in the folder stands for the open file: the partial
// file that was opened has not been removed or replaced since.
bool names_the_file(int folder, const std::string& name, int descriptor) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 &&
           ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(named, opened);
}

// True when a writer of ours could have made the file: a regular file of
// the user's own. Anything else at a partial file's name (another user's
// file, a pipe, a link) is left alone, never opened.
bool made_by_us(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Removes the partial file of the folder when a writer of ours made it and
// none holds it, and only when the name still stands for the file that was
// found free.
void remove_if_abandoned(int folder, const std::string& partial) {
    struct stat named {};
    if (::fstatat(folder, partial.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !made_by_us(named)) {
        return;
    }
    const Descriptor file(::openat(folder, partial.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (file.valid() && ::fstat(file.get(), &opened) == 0 && made_by_us(opened) &&
        platform::lock_exclusively(file.get(), false) &&
        names_the_file(folder, partial, file.get())) {
        ::unlinkat(folder, partial.c_str(), 0);
    }
}

// Removes the partial files of the name in the folder that no live writer
// holds.
void remove_abandoned_partials_at(int folder, const std::string& name) noexcept {
    try {
        const std::string prefix = partial_prefix(name);
        const Listing listing = list_held_folder(folder);
        while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
            if (is_partial_of(entry->d_name, prefix)) {
                remove_if_abandoned(folder, entry->d_name);
            }
        }
    } catch (...) {
        // No memory for a name: the partial files stay for a later writer.
    }
}

// A number no one can foretell, for a partial file's name that another user
// cannot take first; false with errno set when the system gives none.
bool unforeseeable_number(std::uint64_t& number) {
    ssize_t got = 0;
    while ((got = ::getrandom(&number, sizeof number, 0)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof number);
}

// A stdio file that writes to the open descriptor; null, with the
// descriptor closed, when none can be made.
std::FILE* written(int descriptor) {
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr && descriptor >= 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return file;
}

// Flushes the folder's entries to the disk, so that the new name survives a
// crash; a folder that cannot be flushed is no error.
void sync_folder(int folder) noexcept {
    const Descriptor listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listed.valid()) {
        ::fsync(listed.get());
    }
}

} // namespace

WholeFile::WholeFile(const fs::path& path) noexcept {
    try {
        m_path = path;
    } catch (...) {
        fail(ENOMEM);
        return;
    }
    open(judge_output_name(m_path));
}

WholeFile::WholeFile(const HeldFolder& folder, const std::string& name) noexcept {
    try {
        m_path = folder.path / name;
    } catch (...) {
        fail(ENOMEM);
        return;
    }
    open(judge_output_name(folder, name));
}

void WholeFile::open(OutputName judged) noexcept {
    switch (judged.destination) {
    case Destination::file:
        m_folder = std::move(judged.folder);
        try {
            m_name = judged.name;
        } catch (...) {
            fail(ENOMEM);
            return;
        }
        open_partial();
        break;
    case Destination::stream:
        open_stream(judged);
        break;
    case Destination::descriptor:
        m_file = written(::fcntl(judged.descriptor, F_DUPFD_CLOEXEC, 0));
        if (m_file == nullptr) {
            fail(errno);
        }
        break;
    case Destination::refused:
        m_refusal = std::move(judged.refusal);
        fail(judged.error);
        break;
    case Destination::failed:
        fail(judged.error);
        break;
    }
}

// The stream the name stands for, opened in its folder without waiting for
// the reader of a pipe and without cutting anything short; what is opened
// must be the stream judged, or it is left untouched.
void WholeFile::open_stream(const OutputName& judged) noexcept {
    before_use(judged.folder.get(), judged.name.c_str());
    const int follow = judged.follow ? 0 : O_NOFOLLOW;
    Descriptor stream(::openat(judged.folder.get(), judged.name.c_str(),
                               O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | follow));
    struct stat opened {};
    if (!stream.valid() || ::fstat(stream.get(), &opened) != 0) {
        fail(errno);
        return;
    }
    if (!same_file(opened, judged.stream)) {
        refuse_changed();
        return;
    }
    const int flags = ::fcntl(stream.get(), F_GETFL);
    if (flags < 0 || ::fcntl(stream.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail(errno);
        return;
    }
    m_file = written(stream.release());
    if (m_file == nullptr) {
        fail(errno);
    }
}

void WholeFile::refuse_changed() noexcept {
    try {
        m_refusal = "something else was put at it while it was opened; it is neither written "
                    "into nor cut short";
        fail(EPERM);
    } catch (...) {
        fail(ENOMEM);
    }
}

void WholeFile::open_partial() noexcept {
    // A name that another user took first is given up for another, and so is
    // a partial file that a writer of the same name removed as abandoned
    // before it was locked.
    constexpr int attempts = 16;
    int given_up = 0;
    for (int attempt = 0; attempt < attempts && m_file == nullptr && ok(); ++attempt) {
        std::uint64_t number = 0;
        if (!unforeseeable_number(number)) {
            fail(errno);
            return;
        }
        remove_abandoned_partials_at(m_folder.get(), m_name);
        try {
            m_partial = partial_prefix(m_name) + std::to_string(::getpid()) + "-" +
                        std::to_string(number) + std::string(partial_suffix);
        } catch (...) {
            fail(ENOMEM);
            return;
        }
        // Always a new file: never one that stands at the name, whatever it
        // is, nor what a link there names.
        const int descriptor = ::openat(m_folder.get(), m_partial.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            given_up = errno;
            m_partial.clear();
            if (given_up != EEXIST) {
                fail(given_up);
            }
            continue;
        }
        m_file = written(descriptor);
        if (m_file == nullptr) {
            fail(errno);
            ::unlinkat(m_folder.get(), m_partial.c_str(), 0);
            m_partial.clear();
            return;
        }
        // Tells the next writer that this partial file is not abandoned; one
        // that found it before the lock may have removed it.
        platform::lock_exclusively(::fileno(m_file), false);
        if (!names_the_file(m_folder.get(), m_partial, ::fileno(m_file))) {
            std::fclose(m_file);
            m_file = nullptr;
            m_partial.clear();
            given_up = ENOENT;
        }
    }
    if (m_file == nullptr) {
        fail(given_up);
    }
}

WholeFile::~WholeFile() {
    discard();
}

bool WholeFile::write(const void* bytes, std::size_t length) noexcept {
    if (!ok() || length == 0) {
        return ok();
    }
    errno = 0;
    if (std::fwrite(bytes, 1, length, m_file) != length) {
        fail(errno);
    }
    return ok();
}

bool WholeFile::commit() noexcept {
    const bool to_file = !m_partial.empty();
    if (ok() && (std::fflush(m_file) != 0 || (to_file && ::fsync(::fileno(m_file)) != 0))) {
        fail(errno);
    }
    if (m_file != nullptr) {
        std::FILE* file = m_file;
        m_file = nullptr;
        if (std::fclose(file) != 0) {
            fail(errno);
        }
    }
    if (ok() && to_file &&
        ::renameat(m_folder.get(), m_partial.c_str(), m_folder.get(), m_name.c_str()) != 0) {
        fail(errno);
    }
    if (!ok()) {
        discard();
        return false;
    }
    if (to_file) {
        m_partial.clear();
        sync_folder(m_folder.get());
    }
    return true;
}

void WholeFile::fail(int error) noexcept {
    if (m_error == 0) {
        m_error = error != 0 ? error : EIO;
    }
}

void WholeFile::discard() noexcept {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_partial.empty()) {
        ::unlinkat(m_folder.get(), m_partial.c_str(), 0);
        m_partial.clear();
    }
}

void remove_abandoned_partials(const HeldFolder& folder, const std::string& name) noexcept {
    remove_abandoned_partials_at(folder.descriptor.get(), name);
}

bool write_whole_file(const fs::path& path, const void* bytes, std::size_t length,
                      int& error) noexcept {
    WholeFile file(path);
    file.write(bytes, length);
    const bool written = file.commit();
    error = file.error();
    return written;
}

std::string WholeFile::failure() const {
    if (m_refusal.empty()) {
        return cannot_write(m_path, m_error);
    }
    return "cannot write " + command_line::quoted(m_path) + ": " + m_refusal;
}

std::string write_failure_reason(int error) {
    switch (error) {
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "the user's disk quota is used up";
    case ENOMEM:
        return "memory ran out";
    case EFBIG:
        return "the limit of file size is reached";
    default:
        return command_line::error_text(error);
    }
}

std::string cannot_write(const fs::path& path, int error) {
    return "cannot write " + command_line::quoted(path) + ": " + write_failure_reason(error);
}

} // namespace output_files
