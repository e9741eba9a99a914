/*
 * Snapshots a folder tree and later restores it. keep lists every entry parents first, stores each
 * regular file's bytes, reusing the stored string when a file's times show it unchanged, and then
 * notes the time and the offset of each open regular-file descriptor. For every file in the tree
 * that is held open, it adds a hard link in the spare folder. put_back then removes strangers,
 * remakes missing entries, rewrites bytes, modes and modification times, resets the offsets and
 * removes the spare links, in that order.
 */
#include "tests/fault_sweeps/folder_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace fault_sweeps {

namespace {

// A file whose change time lies this long before the state was kept was not
// written in the clock tick in which it was kept, so a later write shows in
// its times; the bytes of one written more recently are compared.
constexpr std::int64_t settled_nanoseconds = 50'000'000;

std::int64_t nanoseconds(const timespec& time) {
    // For example, {tv_sec 2, tv_nsec 5} gives 2000000005.
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

bool same_time(const timespec& one, const timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

// errno is read here, so the failing call must be the last one to set it.
[[noreturn]] void cannot(const std::string& what, const std::string& path) {
    throw std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

std::string read_bytes(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
        cannot("read", path);
    }
    std::string bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(file, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file);
    // A read error after some bytes were read still throws; a partial file is never returned.
    if (got < 0) {
        cannot("read", path);
    }
    return bytes;
}

void write_bytes(const std::string& path, int flags, mode_t mode, const std::string& bytes) {
    // O_NOFOLLOW makes a symbolic link at path fail the open, so nothing is written through it;
    // mode counts only when the caller passes O_CREAT.
    const int file = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | flags, mode);
    if (file < 0) {
        cannot("write", path);
    }
    std::size_t done = 0;
    // Short writes are resumed. A zero return is treated as failure, since it would otherwise loop
    // forever.
    while (done < bytes.size()) {
        const ssize_t put = ::write(file, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            ::close(file);
            cannot("write", path);
        }
        done += static_cast<std::size_t>(put);
    }
    ::close(file);
}

bool same_kind(const struct stat& one, const struct stat& other) {
    // Only the file type is compared; permission bits may differ.
    return (one.st_mode & S_IFMT) == (other.st_mode & S_IFMT);
}

bool same_inode(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

FolderState::FolderState(std::filesystem::path root, std::filesystem::path spare)
    : m_root(std::move(root)), m_spare(std::move(spare)) {}

std::string FolderState::full(const std::string& path) const {
    // For example, root "/t" and path "a/b" give "/t/a/b"; "" gives the root itself.
    return path.empty() ? m_root.string() : m_root.string() + "/" + path;
}

// Lists the entry at path and, for a folder, all below it, parents first.
void FolderState::list(const std::string& path, std::vector<Entry>& entries) const {
    Entry entry;
    entry.path = path;
    // lstat does not follow symbolic links, so a link to a folder is listed as a link and not
    // descended into.
    if (::lstat(full(path).c_str(), &entry.status) != 0) {
        cannot("look at", full(path));
    }
    const bool folder = S_ISDIR(entry.status.st_mode);
    if (S_ISLNK(entry.status.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(full(path).c_str(), target, sizeof target);
        // readlink adds no terminator, so only length bytes are taken. A failure (-1) leaves the
        // target empty.
        entry.link_target.assign(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    }
    entries.push_back(std::move(entry));
    if (!folder) {
        return;
    }
    DIR* const directory = ::opendir(full(path).c_str());
    if (directory == nullptr) {
        cannot("list", full(path));
    }
    // Names are collected first so that this stream is closed before recursing, which holds at
    // most one listing open at a time.
    std::vector<std::string> names;
    while (const dirent* found = ::readdir(directory)) {
        const std::string name = found->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(directory);
    for (const std::string& name : names) {
        list(path.empty() ? name : path + "/" + name, entries);
    }
}

// True when the file's bytes are surely those kept: it is the same file, with
// the same size and times, and its times had settled when it was last kept
// (a write since then gives it a later change time).
bool FolderState::unchanged(const Entry& kept, const struct stat& status) const {
    // For example, if the change time lies 30 ms before m_kept_at, the check fails and the bytes
    // are read again, because a write in the same clock tick could leave the times equal.
    return same_inode(kept.status, status) && kept.status.st_size == status.st_size &&
           same_time(kept.status.st_mtim, status.st_mtim) &&
           same_time(kept.status.st_ctim, status.st_ctim) &&
           nanoseconds(m_kept_at) - nanoseconds(status.st_ctim) > settled_nanoseconds;
}

// The bytes of the regular file, those kept before when it has not changed
// since.
std::shared_ptr<const std::string> FolderState::bytes_of(const Entry& entry) const {
    for (const Entry& kept : m_entries) {
        // m_entries holds the previous keep, so on the first keep every file is read from disk.
        if (kept.path == entry.path && kept.bytes && unchanged(kept, entry.status)) {
            return kept.bytes;
        }
    }
    return std::make_shared<const std::string>(read_bytes(full(entry.path)));
}

void FolderState::keep() {
    std::vector<Entry> entries;
    list("", entries);
    for (Entry& entry : entries) {
        if (S_ISREG(entry.status.st_mode)) {
            // The bytes are shared through shared_ptr, so an unchanged file's string is not copied
            // between keeps.
            entry.bytes = bytes_of(entry);
        }
    }
    m_entries = std::move(entries);
    ::clock_gettime(CLOCK_REALTIME, &m_kept_at);

    // m_open_files is rebuilt on each keep, but m_spare_links is cleared only by put_back.
    m_open_files.clear();
    DIR* const descriptors = ::opendir("/proc/self/fd");
    if (descriptors == nullptr) {
        cannot("list", "/proc/self/fd");
    }
    while (const dirent* found = ::readdir(descriptors)) {
        // Entries "." and ".." and this listing's own descriptor are skipped, as is anything that
        // is not a regular file.
        const int descriptor = std::atoi(found->d_name);
        struct stat status {};
        if (found->d_name[0] == '.' || descriptor == ::dirfd(descriptors) ||
            ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        m_open_files.push_back(
            {descriptor, status.st_dev, status.st_ino, ::lseek(descriptor, 0, SEEK_CUR)});
        const auto inode = std::pair(status.st_dev, status.st_ino);
        for (const Entry& entry : m_entries) {
            // The contains check gives one spare link per inode, even when several names or
            // descriptors share it. Spares are named 0, 1, 2, and so on, by map size.
            if (same_inode(entry.status, status) && !m_spare_links.contains(inode)) {
                const std::string spare = (m_spare / std::to_string(m_spare_links.size())).string();
                // link cannot cross file systems, which is why spare must be on the same one as
                // the root.
                if (::link(full(entry.path).c_str(), spare.c_str()) != 0) {
                    ::closedir(descriptors);
                    cannot("link", full(entry.path));
                }
                m_spare_links.emplace(inode, spare);
            }
        }
    }
    ::closedir(descriptors);
}

// Removes what stands where nothing was, or something of another kind, or
// another file than one the process holds open; deepest first.
void FolderState::remove_strangers(const std::vector<Entry>& now) {
    // Walking the parents-first list in reverse removes contents before their folder, which
    // AT_REMOVEDIR needs to be empty.
    for (auto entry = now.rbegin(); entry != now.rend(); ++entry) {
        const Entry* kept = nullptr;
        for (const Entry& candidate : m_entries) {
            if (candidate.path == entry->path) {
                kept = &candidate;
            }
        }
        // A regular file with a new inode counts as a stranger only when the kept one was held
        // open. Otherwise it stays, and restore_bytes_and_times rewrites its bytes in place.
        const bool stranger =
            kept == nullptr || !same_kind(kept->status, entry->status) ||
            (S_ISLNK(entry->status.st_mode) && kept->link_target != entry->link_target) ||
            (S_ISREG(entry->status.st_mode) && !same_inode(kept->status, entry->status) &&
             m_spare_links.contains(std::pair(kept->status.st_dev, kept->status.st_ino)));
        if (stranger && ::unlinkat(AT_FDCWD, full(entry->path).c_str(),
                                   S_ISDIR(entry->status.st_mode) ? AT_REMOVEDIR : 0) != 0) {
            cannot("remove", full(entry->path));
        }
    }
}

// Makes again what is missing, parents first.
void FolderState::make_missing() {
    // Because m_entries is parents first, each folder exists before its contents are made.
    for (const Entry& kept : m_entries) {
        struct stat status {};
        if (::lstat(full(kept.path).c_str(), &status) == 0) {
            continue;
        }
        const std::string path = full(kept.path);
        const auto spare = m_spare_links.find(std::pair(kept.status.st_dev, kept.status.st_ino));
        if (S_ISDIR(kept.status.st_mode)) {
            // The umask may narrow mkdir's mode; restore_bytes_and_times sets the exact kept mode
            // afterwards.
            if (::mkdir(path.c_str(), kept.status.st_mode & 07777) != 0) {
                cannot("make", path);
            }
        } else if (S_ISLNK(kept.status.st_mode)) {
            if (::symlink(kept.link_target.c_str(), path.c_str()) != 0) {
                cannot("link", path);
            }
        } else if (spare != m_spare_links.end()) {
            if (::link(spare->second.c_str(), path.c_str()) != 0) {
                cannot("link", path);
            }
        } else if (S_ISREG(kept.status.st_mode)) {
            write_bytes(path, O_CREAT | O_EXCL, kept.status.st_mode & 07777, *kept.bytes);
        } else {
            throw std::runtime_error("cannot make again " + path + ", neither file nor folder");
        }
    }
}

// Gives the files their kept bytes and every entry its kept mode and
// modification time, folders last.
void FolderState::restore_bytes_and_times() {
    // Folders come last because writing inside a folder changes its modification time.
    for (auto kept = m_entries.rbegin(); kept != m_entries.rend(); ++kept) {
        const std::string path = full(kept->path);
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            cannot("look at", path);
        }
        // Symbolic links are skipped; chmod would follow them to their target.
        if (S_ISLNK(status.st_mode)) {
            continue;
        }
        // unchanged proves the bytes equal without reading. Otherwise a size difference forces a
        // rewrite, and only equal sizes need a full comparison.
        if (S_ISREG(status.st_mode) && !unchanged(*kept, status) &&
            (status.st_size != kept->status.st_size || read_bytes(path) != *kept->bytes)) {
            // O_TRUNC keeps the inode, so open descriptors see the restored bytes.
            write_bytes(path, O_TRUNC, 0, *kept->bytes);
            ::lstat(path.c_str(), &status);
        }
        if ((status.st_mode & 07777) != (kept->status.st_mode & 07777) &&
            ::chmod(path.c_str(), kept->status.st_mode & 07777) != 0) {
            cannot("change the mode of", path);
        }
        // UTIME_OMIT leaves the access time as it is. The change time cannot be set.
        const timespec times[2] = {{0, UTIME_OMIT}, kept->status.st_mtim};
        if (!same_time(status.st_mtim, kept->status.st_mtim) &&
            ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
            cannot("set the times of", path);
        }
    }
}

// Each step needs the one before it: a replaced path must be free before it is remade, and
// restoring lstats every kept entry, throwing if one is missing.
void FolderState::put_back() {
    std::vector<Entry> now;
    list("", now);
    remove_strangers(now);
    make_missing();
    restore_bytes_and_times();
    // A forked child shares these offsets, so they are reset, but only while the descriptor still
    // refers to the same inode.
    for (const OpenFile& open_file : m_open_files) {
        struct stat status {};
        if (::fstat(open_file.descriptor, &status) == 0 && status.st_dev == open_file.device &&
            status.st_ino == open_file.inode) {
            ::lseek(open_file.descriptor, open_file.offset, SEEK_SET);
        }
    }
    // The spares are unlinked only after make_missing has used them. Clearing the map lets the
    // next keep link afresh.
    for (const auto& [inode, spare] : m_spare_links) {
        ::unlink(spare.c_str());
    }
    m_spare_links.clear();
}

} // namespace fault_sweeps
