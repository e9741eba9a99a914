#include "tools/plot/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win/file_lock.h"
#include "tools/output_files/before_use.h"
#include "tools/output_files/folder_listing.h"
#include "tools/output_files/same_file.h"
#include "tools/plot/tree_removal.h"

namespace plot {

namespace fs = std::filesystem;

namespace {

constexpr const char* lock_name = "scratch.lock";
// The lock file while it is made: named as the lock file only once it is
// held, so that no other plot takes the folder for one whose plot ended.
constexpr const char* lock_in_making = "scratch.lock.making";

// Whether the name is one that mkdtemp makes of "plot-XXXXXX".
bool scratch_name(std::string_view name) {
    constexpr std::string_view start = "plot-";
    return name.size() == start.size() + 6 && name.starts_with(start) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9');
                       });
}

// Removes the folder name of the folder open at base when it is a real
// folder of the user's own with a lock file of the user's own that nobody
// holds, and both still stand at their names once the lock is taken.
void remove_if_ended(int base, const std::string& name) {
    const int folder =
        ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    struct stat folder_status {};
    const int lock = ::fstat(folder, &folder_status) == 0 && folder_status.st_uid == ::geteuid()
                         ? ::openat(folder, lock_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                         : -1;
    if (lock >= 0) {
        struct stat lock_status {};
        struct stat named_lock {};
        struct stat named_folder {};
        if (::fstat(lock, &lock_status) == 0 && S_ISREG(lock_status.st_mode) &&
            lock_status.st_uid == ::geteuid() && platform::lock_exclusively(lock, false) &&
            ::fstatat(folder, lock_name, &named_lock, AT_SYMLINK_NOFOLLOW) == 0 &&
            output_files::same_file(named_lock, lock_status) &&
            ::fstatat(base, name.c_str(), &named_folder, AT_SYMLINK_NOFOLLOW) == 0 &&
            output_files::same_file(named_folder, folder_status)) {
            remove_tree_at(base, name.c_str());
        }
        ::close(lock);
    }
    ::close(folder);
}

[[noreturn]] void throw_errno() {
    throw std::system_error(errno, std::generic_category());
}

} // namespace

void remove_ended_scratch_folders(int base) {
    // The names are taken before any folder goes, which could make the
    // listing skip some.
    std::vector<std::string> names;
    {
        const output_files::Listing listing = output_files::list_held_folder(base);
        while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
            if (scratch_name(entry->d_name)) {
                names.emplace_back(entry->d_name);
            }
        }
    }
    for (const std::string& name : names) {
        remove_if_ended(base, name);
    }
}

ScratchFolder::ScratchFolder(output_files::HeldFolder base) : m_base(std::move(base)) {
    const int folder = m_base.descriptor.get();
    remove_ended_scratch_folders(folder);
    std::string name = "plot-XXXXXX";
    output_files::before_use(folder, name.c_str());
    if (!m_removal.make_recorded(folder, name)) {
        throw_errno();
    }
    m_path = m_base.path / name;
    const output_files::Descriptor scratch(
        ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!scratch.valid()) {
        throw_errno();
    }
    m_lock = ::openat(scratch.get(), lock_in_making,
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        throw_errno();
    }
    if (!platform::lock_exclusively(m_lock, false) ||
        ::renameat(scratch.get(), lock_in_making, scratch.get(), lock_name) != 0) {
        const int error = errno;
        ::close(m_lock);
        throw std::system_error(error, std::generic_category());
    }
}

ScratchFolder::~ScratchFolder() {
    // The lock's descriptor is given back first, for the removal to have it
    // where the limit of open files leaves few; a next plot that finds the
    // folder in the meantime removes it too.
    ::close(m_lock);
    m_removal.remove_now();
}

} // namespace plot
