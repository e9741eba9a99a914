#include "tools/output_files/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/win/file_lock.h"
#include "tools/command_line/command_line.h"
#include "tools/output_files/other_hands.h"
#include "tools/output_files/output_name.h"
#include "tools/output_files/same_file.h"

namespace output_files {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view partial_suffix = ".partial";
// A partial file's name keeps at most this much of the file's name, so that
// it stays within the 255 bytes a name may have.
constexpr std::size_t kept_name_bytes = 200;

// ".<name>." : how every partial file of the file's name begins.
std::string partial_prefix(const fs::path& path) {
    std::string prefix = ".";
    prefix += path.filename().string().substr(0, kept_name_bytes);
    prefix += '.';
    return prefix;
}

fs::path folder_of(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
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

// True when the path names the open file: the partial file that was opened
// has not been removed or replaced since.
bool names_the_file(const fs::path& path, int descriptor) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           same_file(named, opened);
}

// True when a writer of ours could have made the file: a regular file of
// the user's own. Anything else at a partial file's name (another user's
// file, a pipe, a link) is left alone, never opened.
bool made_by_us(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Removes the partial file when a writer of ours made it and none holds it,
// and only when the name still stands for the file that was found free.
void remove_if_abandoned(const fs::path& partial) {
    struct stat named {};
    if (::lstat(partial.c_str(), &named) != 0 || !made_by_us(named)) {
        return;
    }
    const int descriptor =
        ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return;
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) == 0 && made_by_us(opened) &&
        platform::lock_exclusively(descriptor, false) && names_the_file(partial, descriptor)) {
        ::unlink(partial.c_str());
    }
    ::close(descriptor);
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

// The stream at the name, or the stream or open file its trusted links lead
// to, opened as it stands without waiting for the reader of a pipe (an open
// file is cut short); a link is followed only when the name was found to be
// one. Something of another user's that was not the one judged, put at the
// name since, is left untouched: refused is set.
std::FILE* open_stream(const fs::path& path, bool through_link, const struct stat& judged,
                       bool& refused) {
    const int follow = through_link ? 0 : O_NOFOLLOW;
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | follow);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat opened {};
    const bool examined = ::fstat(descriptor, &opened) == 0;
    if (examined && !of_user_or_root(opened.st_uid) && !same_file(opened, judged)) {
        ::close(descriptor);
        refused = true;
        return nullptr;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (!examined || flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (S_ISREG(opened.st_mode) && ::ftruncate(descriptor, 0) != 0)) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return nullptr;
    }
    return written(descriptor);
}

// Flushes the folder's entries to the disk, so that the new name survives a
// crash; a folder that cannot be flushed is no error.
void sync_folder(const fs::path& folder) noexcept {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

} // namespace

WholeFile::WholeFile(const fs::path& path) noexcept {
    try {
        m_path = path;
    } catch (...) {
        fail(ENOMEM);
        return;
    }
    OutputName judged = judge_output_name(m_path);
    bool changed = false;
    switch (judged.destination) {
    case Destination::stream:
        m_file = open_stream(m_path, false, judged.stream, changed);
        break;
    case Destination::linked_stream:
        m_file = open_stream(m_path, true, judged.stream, changed);
        break;
    case Destination::descriptor:
        m_file = written(::fcntl(judged.descriptor, F_DUPFD_CLOEXEC, 0));
        break;
    case Destination::refused_link:
        m_refusal = std::move(judged.refusal);
        fail(ELOOP);
        return;
    case Destination::refused_file:
        m_refusal = std::move(judged.refusal);
        fail(EPERM);
        return;
    case Destination::no_memory:
        fail(ENOMEM);
        return;
    case Destination::file:
        open_partial();
        return;
    }
    if (changed) {
        refuse_changed();
    } else if (m_file == nullptr) {
        fail(errno);
    }
}

void WholeFile::refuse_changed() noexcept {
    try {
        m_refusal = "another user's stream was put at it while it was opened; it is not written "
                    "into";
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
        try {
            remove_abandoned_partials(m_path);
            m_folder = folder_of(m_path);
            m_partial = m_folder / (partial_prefix(m_path) + std::to_string(::getpid()) + "-" +
                                    std::to_string(number) + std::string(partial_suffix));
        } catch (...) {
            fail(ENOMEM);
            return;
        }
        // Always a new file: never one that stands at the name, whatever it
        // is, nor what a link there names.
        const int descriptor =
            ::open(m_partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
            ::unlink(m_partial.c_str());
            m_partial.clear();
            return;
        }
        // Tells the next writer that this partial file is not abandoned; one
        // that found it before the lock may have removed it.
        platform::lock_exclusively(::fileno(m_file), false);
        if (!names_the_file(m_partial, ::fileno(m_file))) {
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
    if (ok() && to_file && ::rename(m_partial.c_str(), m_path.c_str()) != 0) {
        fail(errno);
    }
    if (!ok()) {
        discard();
        return false;
    }
    if (to_file) {
        m_partial.clear();
        sync_folder(m_folder);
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
        ::unlink(m_partial.c_str());
        m_partial.clear();
    }
}

void remove_abandoned_partials(const fs::path& path) noexcept {
    try {
        const fs::path folder = folder_of(path);
        const std::string prefix = partial_prefix(path);
        const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
        if (!directory) {
            return;
        }
        while (const dirent* entry = ::readdir(directory.get())) {
            if (is_partial_of(entry->d_name, prefix)) {
                remove_if_abandoned(folder / entry->d_name);
            }
        }
    } catch (...) {
        // No memory for a name: the partial files stay for a later writer.
    }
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
        return std::strerror(error);
    }
}

std::string cannot_write(const fs::path& path, int error) {
    return "cannot write " + command_line::quoted(path) + ": " + write_failure_reason(error);
}

} // namespace output_files
