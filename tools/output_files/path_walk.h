#pragma once

// A path walked part by part on descriptors, as the system walks it: each
// part opened in the folder held open above it without following a link,
// and examined on what was opened; each link read and judged with the
// folder it stands in before it is followed, so that a link that someone
// other than the user and root could change (other_hands.h) is never
// followed; each ".." taken to the folder the walk came down from; and at
// most as many links followed as the system follows. What stood on the way
// is kept with its status as found, to be judged: each folder a name was
// looked up in and each link followed.
//
// The part of the path that is not there is taken as written, or made when
// asked, folder by folder: each in its folder held open once that folder is
// judged (no one but the user and root may change what it holds, unless it
// is sticky), and then looked up as any part is, so that what was made is
// what is judged, and a name that something else took in the meantime is
// judged as found.
//
// A link in the system's process files (/proc) is followed by its text when
// the text names what the link leads to (/proc/self, a process's current
// folder, an open file by its path), so that every folder on the way to it
// is walked and judged as on any other path. One whose text names nothing (a
// pipe, a socket, a removed file) ends the path on what the system resolves
// it to, and the walk stops at it when more parts follow.
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/output_files/descriptor.h"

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

// What the walk would not pass, and why, as the end of a sentence that names
// it ("is a link of another user (owner "nobody", mode 0777), who could
// change where it leads").
struct Untrusted {
    std::string path;
    std::string why;
};

struct WalkOptions {
    // A link at the end of the path is followed, as opening the path follows
    // it; otherwise the walk ends on the link.
    bool follow_last = true;
    // Each folder not there is made, with mode 0755 less the umask.
    bool make_missing = false;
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
    // The error is that of making the folder at stopped_at.
    bool making_failed = false;
    // The link the walk would not follow, or the folder it would not make a
    // folder in, because someone other than the user and root could change
    // it; nothing when it met none.
    std::optional<Untrusted> untrusted;
    // What resolved names, held open (a link at the end that was not
    // followed is held itself), with its status; no descriptor when a part
    // is missing or the walk stopped.
    Descriptor end;
    struct stat end_status {};
    // The folder in which the last part of resolved was looked up, held
    // open, and that part: where what resolved names stands, or would be
    // made. No descriptor when resolved is where the walk started or more
    // than one part is missing.
    Descriptor folder;
    std::string name;
    // The name is a link of the system's process files whose text names
    // nothing: only following it reaches the end.
    bool end_through_link = false;
};

// Walks the path (from the current folder when it is relative); throws
// std::bad_alloc when memory runs out.
PathWalk walk_path(const std::string& path, const WalkOptions& options = {});

} // namespace output_files
