#pragma once

// A path walked part by part as the system walks it: each link followed to
// where it leads, each ".." taken from the folder reached, and at most as
// many links followed as the system follows. What stood on the way is
// kept with its status as found, to be judged: each folder a name was
// looked up in and each link followed. The part of the path that is not
// there is taken as written.
//
// A link in the system's process files (/proc) is followed by its text
// when the text names what the link leads to (/proc/self, an open file or
// a process's folder by its path). One whose text names nothing (a pipe, a
// socket, a removed file) is left for the system to resolve: the path ends
// with it, and the walk stops at it when more parts follow.
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace output_files {

struct PassedFolder {
    std::string path;
    struct stat status;
};

struct FollowedLink {
    // Where the link stands, as reached.
    std::string path;
    // The link's own status.
    struct stat status;
    // The folder the link stands in.
    PassedFolder folder;
    // The folder lies in /proc, whose links the system resolves itself.
    bool in_process_files = false;
    // No part of the path was left after the link's: the path ends where
    // the link leads.
    bool last = false;
};

struct PathWalk {
    // The path with its links and ".." resolved, absolute when the path
    // is; parts not there are taken as written.
    std::string resolved;
    // How many parts at the end of resolved are not there.
    std::size_t missing = 0;
    // Each folder in which a name was looked up, in the order passed.
    std::vector<PassedFolder> folders;
    // Each link followed, in the order met.
    std::vector<FollowedLink> links;
    // The errno of the step at which the walk stopped (ENOTDIR for a part
    // before the last that is no folder, ELOOP past the most links), and
    // the path it stopped at; 0 when it went to the end.
    int error = 0;
    std::string stopped_at;
};

// Walks the path; throws std::bad_alloc when memory runs out.
PathWalk walk_path(const std::string& path);

} // namespace output_files
