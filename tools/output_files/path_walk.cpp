#include "tools/output_files/path_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <iterator>
#include <utility>

#include "tools/output_files/before_use.h"
#include "tools/output_files/folder_above.h"
#include "tools/output_files/other_hands.h"
#include "tools/output_files/same_file.h"

namespace output_files {

namespace {

// As many links as the system follows in one path.
constexpr int most_links = 40;

constexpr int look_up = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// A part of the path still to walk, or, after the parts of the text of a
// link in /proc, the point at which what they reached is checked against
// what the system resolves the link to.
struct Part {
    std::string name;
    int check = -1;
};

std::deque<Part> parts_of(const std::string& path) {
    std::deque<Part> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            parts.push_back({path.substr(start, end - start)});
        }
        start = end + 1;
    }
    return parts;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder above the path, which holds no link: its last part taken off,
// or ".." put on where the path is "." or ends in "..".
void go_up(std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last == ".") {
        path.replace(path.size() - 1, 1, "..");
    } else if (last == "..") {
        path += "/..";
    } else if (slash != std::string::npos) {
        path.erase(slash == 0 ? 1 : slash);
    }
}

bool in_process_files(int folder) {
    struct statfs status {};
    return ::fstatfs(folder, &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

// What the link held open says, or the errno of why it cannot be read.
int read_link(int link, std::string& text) {
    text.assign(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(link, "", text.data(), text.size());
    if (length < 0) {
        return errno;
    }
    if (length == 0) {
        return ENOENT;
    }
    if (static_cast<std::size_t>(length) == text.size()) {
        return ENAMETOOLONG;
    }
    text.resize(static_cast<std::size_t>(length));
    return 0;
}

// A folder on the way down, held open, with the name it was looked up by.
struct Reached {
    Descriptor descriptor;
    struct stat status;
    std::string name;
};

// What the walk reached that is no folder it went on in: a file, or what a
// link of /proc whose text names nothing leads to. The folder is held only
// for the latter; the former stands in the last folder reached.
struct Tail {
    Descriptor descriptor;
    struct stat status;
    Descriptor folder;
    std::string name;
    bool through_link = false;
};

// A link of /proc followed by its text.
struct ProcessLink {
    Descriptor list;
    std::string name;
    std::string path;
    Descriptor target;
    struct stat target_status;
    std::size_t folders_before;
    std::size_t links_before;
};

class Walker {
  public:
    explicit Walker(const WalkOptions& options) : m_options(options) {}

    PathWalk walk(const std::string& path) {
        m_parts = parts_of(path);
        const bool absolute = path.starts_with('/');
        m_walk.resolved = absolute ? "/" : ".";
        start_at(absolute ? "/" : ".");
        while (!m_parts.empty() && m_walk.error == 0 && !m_walk.untrusted) {
            Part part = std::move(m_parts.front());
            m_parts.pop_front();
            if (part.check >= 0) {
                settle(m_checks[static_cast<std::size_t>(part.check)]);
                --m_pending_checks;
            } else {
                step(part.name);
            }
        }
        if (m_walk.error == 0 && !m_walk.untrusted) {
            finish();
        }
        return std::move(m_walk);
    }

  private:
    void stop(int error, const std::string& at) {
        m_walk.error = error;
        m_walk.stopped_at = at;
    }

    void refuse(const std::string& path, const std::string& why) {
        m_walk.untrusted = Untrusted{path, why};
    }

    void start_at(const char* folder) {
        m_chain.clear();
        Reached start{Descriptor(::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC)), {}, ""};
        if (!start.descriptor.valid() || ::fstat(start.descriptor.get(), &start.status) != 0) {
            stop(errno, folder);
            return;
        }
        m_chain.push_back(std::move(start));
    }

    void step(const std::string& name) {
        if (m_tail) {
            stop(S_ISDIR(m_tail->status.st_mode) ? ENOENT : ENOTDIR, m_walk.resolved);
            return;
        }
        if (name == ".") {
            return;
        }
        if (name == "..") {
            step_up();
            return;
        }
        const std::string next = joined(m_walk.resolved, name);
        if (m_walk.missing > 0) {
            m_walk.resolved = next;
            ++m_walk.missing;
            return;
        }
        m_walk.folders.push_back({m_walk.resolved, m_chain.back().status});
        const int folder = m_chain.back().descriptor.get();
        Descriptor found(::openat(folder, name.c_str(), look_up));
        if (!found.valid() && errno == ENOENT && m_options.make_missing && m_pending_checks == 0) {
            found = made(name, next);
            if (!found.valid()) {
                return;
            }
        }
        if (!found.valid()) {
            if (errno != ENOENT) {
                stop(errno, next);
                return;
            }
            m_walk.resolved = next;
            m_walk.missing = 1;
            m_missing_name = name;
            return;
        }
        struct stat status {};
        if (::fstat(found.get(), &status) != 0) {
            stop(errno, next);
            return;
        }
        if (S_ISLNK(status.st_mode) && (m_options.follow_last || !m_parts.empty())) {
            follow(found, status, name, next);
            return;
        }
        m_walk.resolved = next;
        if (S_ISDIR(status.st_mode)) {
            go_down({std::move(found), status, name});
        } else {
            m_tail = Tail{std::move(found), status, Descriptor(), name};
        }
    }

    // Makes the folder of the name in the last folder reached, once that is
    // judged, and opens what stands at the name then; nothing when the walk
    // stops.
    Descriptor made(const std::string& name, const std::string& next) {
        const Reached& folder = m_chain.back();
        if (const auto why = folder_problem(folder.status, true)) {
            refuse(m_walk.resolved, *why);
            return Descriptor();
        }
        before_use(folder.descriptor.get(), name.c_str());
        constexpr mode_t mode = S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
        Descriptor found;
        if (::mkdirat(folder.descriptor.get(), name.c_str(), mode) == 0 || errno == EEXIST) {
            found = Descriptor(::openat(folder.descriptor.get(), name.c_str(), look_up));
        }
        if (!found.valid()) {
            m_walk.making_failed = true;
            stop(errno, next);
        }
        return found;
    }

    // Goes down into a folder found in the last one reached. Only the last
    // folder is held open, so that a long path takes no more descriptors than
    // a short one; those above are opened again when the walk goes back up.
    void go_down(Reached folder) {
        m_chain.back().descriptor = Descriptor();
        m_chain.push_back(std::move(folder));
    }

    // Holds the folder of the chain at the index open again, as ".." of the
    // one below it, which was found in it; the walk stops when that is not
    // the folder passed on the way down, which was moved meanwhile.
    bool hold_above(std::size_t index) {
        Reached& above = m_chain[index];
        if (above.descriptor.valid()) {
            return true;
        }
        above.descriptor = Descriptor(
            open_folder_above(m_chain[index + 1].descriptor.get(), above.status, O_PATH));
        if (!above.descriptor.valid()) {
            stop(errno, m_walk.resolved + "/..");
            return false;
        }
        return true;
    }

    void step_up() {
        if (m_walk.missing > 0) {
            --m_walk.missing;
            go_up(m_walk.resolved);
        } else if (m_chain.size() > 1) {
            if (!hold_above(m_chain.size() - 2)) {
                return;
            }
            m_chain.pop_back();
            go_up(m_walk.resolved);
        } else if (m_walk.resolved != "/") {
            // Above the current folder a relative walk started at.
            Reached above{
                Descriptor(::openat(m_chain.back().descriptor.get(), "..", O_PATH | O_CLOEXEC)),
                {},
                ""};
            if (!above.descriptor.valid() || ::fstat(above.descriptor.get(), &above.status) != 0) {
                stop(errno, m_walk.resolved + "/..");
                return;
            }
            m_chain.back() = std::move(above);
            go_up(m_walk.resolved);
        }
    }

    void follow(const Descriptor& link, const struct stat& status, const std::string& name,
                const std::string& next) {
        if (++m_links > most_links) {
            stop(ELOOP, next);
            return;
        }
        const Reached& folder = m_chain.back();
        const bool in_proc = in_process_files(folder.descriptor.get());
        m_walk.links.push_back(
            {next, status, {m_walk.resolved, folder.status}, in_proc, m_parts.empty()});
        if (const auto why = link_problem(status)) {
            refuse(next, *why);
            return;
        }
        if (const auto why = folder_problem(folder.status, true)) {
            refuse(m_walk.resolved, *why);
            return;
        }
        std::string text;
        if (const int error = read_link(link.get(), text)) {
            stop(error, next);
            return;
        }
        std::deque<Part> followed = parts_of(text);
        if (in_proc) {
            ProcessLink check{
                folder.descriptor.duplicate(),
                name,
                next,
                Descriptor(::openat(folder.descriptor.get(), name.c_str(), O_PATH | O_CLOEXEC)),
                {},
                m_walk.folders.size(),
                m_walk.links.size()};
            if (!check.target.valid() || ::fstat(check.target.get(), &check.target_status) != 0) {
                stop(errno, next);
                return;
            }
            m_checks.push_back(std::move(check));
            followed.push_back({"", static_cast<int>(m_checks.size() - 1)});
            ++m_pending_checks;
        }
        m_parts.insert(m_parts.begin(), std::make_move_iterator(followed.begin()),
                       std::make_move_iterator(followed.end()));
        if (text.starts_with('/')) {
            m_walk.resolved = "/";
            start_at("/");
        }
    }

    // After the text of a link of /proc: when what it reached is not what
    // the system resolves the link to, the text names nothing, and the link
    // stands for its target.
    void settle(ProcessLink& check) {
        const struct stat* reached = m_walk.missing > 0 ? nullptr
                                     : m_tail           ? &m_tail->status
                                                        : &m_chain.back().status;
        if (reached != nullptr && same_file(*reached, check.target_status)) {
            return;
        }
        m_walk.folders.resize(check.folders_before);
        m_walk.links.resize(check.links_before);
        m_walk.resolved = check.path;
        m_walk.missing = 0;
        m_tail = Tail{std::move(check.target), check.target_status, std::move(check.list),
                      check.name, true};
    }

    void finish() {
        if (m_walk.missing > 0) {
            if (m_walk.missing == 1) {
                m_walk.folder = std::move(m_chain.back().descriptor);
                m_walk.name = m_missing_name;
            }
            return;
        }
        if (m_tail) {
            m_walk.end = std::move(m_tail->descriptor);
            m_walk.end_status = m_tail->status;
            m_walk.folder = m_tail->folder.valid() ? std::move(m_tail->folder)
                                                   : std::move(m_chain.back().descriptor);
            m_walk.name = m_tail->name;
            m_walk.end_through_link = m_tail->through_link;
            return;
        }
        if (m_chain.size() > 1 && !hold_above(m_chain.size() - 2)) {
            return;
        }
        Reached& end = m_chain.back();
        m_walk.end = std::move(end.descriptor);
        m_walk.end_status = end.status;
        if (m_chain.size() > 1) {
            m_walk.folder = std::move(m_chain[m_chain.size() - 2].descriptor);
            m_walk.name = end.name;
        }
    }

    const WalkOptions& m_options;
    PathWalk m_walk;
    std::deque<Part> m_parts;
    std::vector<Reached> m_chain;
    std::optional<Tail> m_tail;
    std::string m_missing_name;
    std::vector<ProcessLink> m_checks;
    int m_pending_checks = 0;
    int m_links = 0;
};

} // namespace

PathWalk walk_path(const std::string& path, const WalkOptions& options) {
    return Walker(options).walk(path);
}

} // namespace output_files
