#pragma once

// The state of a folder tree at one moment, put back later: what a child
// forked from the process changed in the tree (entries made, removed or
// replaced, modes, times and the bytes of files) and in the regular files
// the process holds open (their bytes and their offsets, which a child
// shares) is undone, so that the process goes on as if the child had never
// run. Files the process holds open keep their inodes, even when a child
// removed their names.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ctime>

#include <sys/stat.h>
#include <sys/types.h>

namespace fault_sweeps {

class FolderState {
  public:
    // The tree at root; spare is an empty folder of the same file system
    // outside it, for links that keep open files' inodes.
    FolderState(std::filesystem::path root, std::filesystem::path spare);

    // Keeps the state of now.
    void keep();
    // Puts the kept state back; throws std::runtime_error when it cannot.
    void put_back();

  private:
    struct Entry {
        std::string path; // below the root, "" for the root
        struct stat status {};
        std::string link_target;
        std::shared_ptr<const std::string> bytes; // a regular file's
    };
    struct OpenFile {
        int descriptor;
        dev_t device;
        ino_t inode;
        off_t offset;
    };

    std::string full(const std::string& path) const;
    bool unchanged(const Entry& kept, const struct stat& status) const;
    void list(const std::string& path, std::vector<Entry>& entries) const;
    std::shared_ptr<const std::string> bytes_of(const Entry& entry) const;
    void remove_strangers(const std::vector<Entry>& now);
    void make_missing();
    void restore_bytes_and_times();

    std::filesystem::path m_root;
    std::filesystem::path m_spare;
    std::vector<Entry> m_entries;
    timespec m_kept_at{};
    std::vector<OpenFile> m_open_files;
    // The spare links of open files in the tree, by inode.
    std::map<std::pair<dev_t, ino_t>, std::string> m_spare_links;
};

} // namespace fault_sweeps
