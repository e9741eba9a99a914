/*
 * Judges an output name into an OutputName that tells the writer how to write it. judge_path makes
 * the name absolute, walks its folder's path with walk_path, refuses a route or folder others
 * could change, and passes the held folder to judge_in; the second judge_output_name starts at
 * judge_in with a duplicate of a held folder. judge_in reads the entry without following it, and a
 * link goes to judge_link, which walks the whole path from the top and picks a descriptor, a
 * stream, a file or a refusal. Each result is set through refuse, fail, to_file or to_stream; any
 * exception becomes failed with ENOMEM.
 */
#include "tools/output_files/output_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/output_files/open_descriptors.h"
#include "tools/output_files/other_hands.h"
#include "tools/output_files/path_walk.h"
#include "tools/output_files/same_file.h"

namespace output_files {

namespace {

namespace fs = std::filesystem;

// A device, a pipe or a socket: written as it stands, it keeps no file that
// could be cut short.
bool is_stream(mode_t mode) {
    // Any type that is not regular, folder or link counts as a stream.
    return !S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode);
}

const char* kind_of(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFIFO:
        return "a pipe";
    case S_IFCHR:
    case S_IFBLK:
        return "a device";
    case S_IFSOCK:
        return "a socket";
    case S_IFLNK:
        return "a link";
    case S_IFDIR:
        return "a folder";
    default:
        // Regular files, and any type not named above, are "a file".
        return "a file";
    }
}

void refuse(OutputName& judged, int error, std::string refusal) {
    judged.destination = Destination::refused;
    judged.error = error;
    judged.refusal = std::move(refusal);
}

void fail(OutputName& judged, int error) {
    judged.destination = Destination::failed;
    judged.error = error;
}

void to_file(OutputName& judged, Descriptor folder, const std::string& name) {
    judged.destination = Destination::file;
    // The result takes ownership of the folder's descriptor.
    judged.folder = std::move(folder);
    judged.name = name;
}

void to_stream(OutputName& judged, Descriptor folder, const std::string& name,
               const struct stat& stream, bool follow) {
    judged.destination = Destination::stream;
    judged.folder = std::move(folder);
    judged.name = name;
    judged.stream = stream;
    judged.follow = follow;
}

// "descriptor 2", or the name quoted when it is no number.
std::string descriptor_named(const std::string& name) {
    // An empty name is no number and is shown quoted.
    const bool number = !name.empty() && std::all_of(name.begin(), name.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    return "descriptor " + (number ? name : command_line::quoted_text(name));
}

void refuse_closed(OutputName& judged, const std::string& name) {
    refuse(judged, EBADF,
           "it leads to " + descriptor_named(name) +
               " of the command, which is not open; it is not replaced");
}

void through_descriptor(OutputName& judged, int descriptor) {
    // use_of reads the descriptor's flags as they are now.
    switch (use_of(descriptor)) {
    case DescriptorUse::none:
        refuse_closed(judged, std::to_string(descriptor));
        break;
    case DescriptorUse::reading:
        refuse(judged, EBADF,
               "it leads to " + descriptor_named(std::to_string(descriptor)) +
                   " of the command, which is not open for writing");
        break;
    case DescriptorUse::writing:
        // Only the number is kept; the result does not own or duplicate the descriptor.
        judged.destination = Destination::descriptor;
        judged.descriptor = descriptor;
        break;
    }
}

// Why another user's entry in the folder is refused; nothing when it is the
// user's or root's, or no one else may write in the folder.
std::optional<std::string> others_entry(const struct stat& entry, const struct stat& folder) {
    // folder_problem with sticky not allowed, so a sticky folder counts as one others may write
    // in.
    if (of_user_or_root(entry.st_uid) || !folder_problem(folder, false)) {
        return std::nullopt;
    }
    return std::string(kind_of(entry.st_mode)) + " of another user " + owner_and_mode(entry) +
           " in a folder others may write in";
}

// The first folder on the walk's way, or the link it would not follow, that
// others could change, as the start of a line's end.
std::optional<std::string> route_problem(const PathWalk& walk) {
    // Folders are tried in walk order with sticky allowed, so the first problem found on the way
    // is the one named.
    for (const PassedFolder& folder : walk.folders) {
        if (const auto why = folder_problem(folder.status, true)) {
            return "it passes through " + command_line::quoted(folder.path) + ", which " + *why;
        }
    }
    // Once every folder passes, a link the walk would not follow is named.
    if (walk.untrusted) {
        return "it passes through " + command_line::quoted(walk.untrusted->path) + ", which " +
               walk.untrusted->why;
    }
    return std::nullopt;
}

std::string cannot_examine(const PathWalk& walk) {
    return "it cannot be examined: " + command_line::quoted(walk.stopped_at) + ": " +
           command_line::error_text(walk.error);
}

// The descriptor the link of the command's own list of open files is named
// by, when it holds the target open.
std::optional<int> own_descriptor(const FollowedLink& link, const struct stat& target) {
    const std::optional<int> descriptor =
        descriptor_number(std::string_view(link.path).substr(link.path.rfind('/') + 1));
    struct stat open {};
    // The number must still be open on the target; a closed one fails fstat.
    if (!descriptor || ::fstat(*descriptor, &open) != 0 || !same_file(open, target)) {
        return std::nullopt;
    }
    return descriptor;
}

// The link at the name, of the user's or root's, followed from the top of
// the path: to a stream or an open descriptor of the command it is written
// through, and anything else it leads to is left alone while the link is
// replaced.
void judge_link(const std::string& path, Descriptor folder, const std::string& name,
                OutputName& judged) {
    PathWalk walk = walk_path(path);
    if (const auto why = route_problem(walk)) {
        // Refused with ELOOP, as a link that is not followed.
        refuse(judged, ELOOP, *why + "; a link that others could change is not followed");
        return;
    }
    // A link that leads nowhere or loops is replaced by the file, not followed.
    if (walk.error == ENOENT || walk.error == ENOTDIR || walk.error == ELOOP) {
        to_file(judged, std::move(folder), name);
        return;
    }
    if (walk.error != 0) {
        refuse(judged, walk.error, cannot_examine(walk) + "; it is not followed");
        return;
    }
    // Names missing at the end mean the link leads nowhere; one missing name in the command's own
    // list is a descriptor not open, such as /dev/fd/9 with 9 closed.
    if (walk.missing > 0) {
        if (walk.missing == 1 && own_descriptor_list(walk.folders.back().status)) {
            refuse_closed(judged, walk.name);
        } else {
            to_file(judged, std::move(folder), name);
        }
        return;
    }
    const struct stat& target = walk.end_status;
    // True when the walk's last followed link is in a list of process files and is marked last.
    const bool through_list =
        !walk.links.empty() && walk.links.back().in_process_files && walk.links.back().last;
    // When the number in the link's name does not hold the target, the checks below decide.
    if (through_list && own_descriptor_list(walk.links.back().folder.status)) {
        if (const auto descriptor = own_descriptor(walk.links.back(), target)) {
            through_descriptor(judged, *descriptor);
            return;
        }
    } else if (through_list && S_ISREG(target.st_mode)) {
        if (const auto descriptor = descriptor_holding(target)) {
            through_descriptor(judged, *descriptor);
        } else {
            refuse(judged, EPERM,
                   "it leads through another process's open files to " +
                       command_line::quoted(walk.resolved) +
                       ", a file the command does not hold open; it is not cut short");
        }
        return;
    }
    struct stat output {};
    // A target that is the standard output's file is written through descriptor 1, so the file is
    // not opened anew or cut short.
    if (::fstat(STDOUT_FILENO, &output) == 0 && same_file(target, output)) {
        through_descriptor(judged, STDOUT_FILENO);
        return;
    }
    // A regular file or folder reached without a process list is no stream: the link is replaced.
    if (!is_stream(target.st_mode) && !through_list) {
        to_file(judged, std::move(folder), name);
        return;
    }
    // The stream's owner is judged against the folder the walk found it in.
    if (const auto why = others_entry(target, walk.folders.back().status)) {
        refuse(judged, EPERM,
               "it leads to " + command_line::quoted(walk.resolved) + ", " + *why +
                   "; it is not written into");
        return;
    }
    // The stream is used in the folder and name the walk ended at, following the last link when
    // the walk reached it through one.
    to_stream(judged, std::move(walk.folder), walk.name, target, walk.end_through_link);
}

// The name in its folder, held open, whose path is given to follow a link at
// the name from the top.
void judge_in(Descriptor folder, const struct stat& folder_status, const std::string& path,
              const std::string& name, OutputName& judged) {
    struct stat named {};
    // The entry is read without following it, so a link is judged as a link.
    if (::fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            fail(judged, errno);
        } else if (own_descriptor_list(folder_status)) {
            refuse_closed(judged, name);
        } else {
            to_file(judged, std::move(folder), name);
        }
        return;
    }
    // Another user's entry is refused before its kind is looked at, so their link is never
    // followed.
    if (const auto why = others_entry(named, folder_status)) {
        refuse(judged, EPERM, "it is " + *why + "; it is neither written into nor replaced");
        return;
    }
    if (S_ISLNK(named.st_mode)) {
        judge_link(path, std::move(folder), name, judged);
    } else if (is_stream(named.st_mode)) {
        to_stream(judged, std::move(folder), name, named, false);
    } else {
        to_file(judged, std::move(folder), name);
    }
}

void judge_path(const fs::path& given, OutputName& judged) {
    std::error_code error;
    // Made absolute against the working folder only; links and ".." are not resolved here.
    const std::string path = fs::absolute(given, error).string();
    if (error) {
        fail(judged, error.value());
        return;
    }
    const std::size_t slash = path.rfind('/');
    // "/out/report" gives slash 4, name "report" and folder "/out"; "/out/" gives an empty name
    // and so EISDIR.
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        fail(judged, EISDIR);
        return;
    }
    // A name right under the root, such as "/report", has "/" as its folder.
    PathWalk walk = walk_path(slash == 0 ? "/" : path.substr(0, slash));
    if (const auto why = route_problem(walk)) {
        refuse(judged, EPERM, *why + "; nothing is written there");
        return;
    }
    // A missing part of the path (ENOENT, ENOTDIR) fails below instead of being refused.
    if (walk.error != 0 && walk.error != ENOENT && walk.error != ENOTDIR) {
        refuse(judged, walk.error, cannot_examine(walk) + "; nothing is written there");
        return;
    }
    if (walk.error != 0 || walk.missing > 0 || !S_ISDIR(walk.end_status.st_mode)) {
        // The walk's error comes first, then ENOENT for missing names, then ENOTDIR for an end
        // that is no folder.
        fail(judged, walk.error != 0 ? walk.error : walk.missing > 0 ? ENOENT : ENOTDIR);
        return;
    }
    // The name's own folder is judged too, sticky allowed.
    if (const auto why = folder_problem(walk.end_status, true)) {
        refuse(judged, EPERM,
               "it passes through " + command_line::quoted(walk.resolved) + ", which " + *why +
                   "; nothing is written there");
        return;
    }
    // The walk's held folder is moved into the judgement, which keeps it open in the result.
    judge_in(std::move(walk.end), walk.end_status, path, name, judged);
}

} // namespace

OutputName judge_output_name(const fs::path& name) noexcept {
    OutputName judged;
    try {
        judge_path(name, judged);
    } catch (...) {
        // A fresh result drops what was set before the throw.
        judged = OutputName();
        fail(judged, ENOMEM);
    }
    return judged;
}

OutputName judge_output_name(const HeldFolder& folder, const std::string& name) noexcept {
    OutputName judged;
    try {
        // A duplicate gives the result its own descriptor and leaves the caller's held folder
        // open; on failure errno is from fcntl or fstat.
        Descriptor held = folder.descriptor.duplicate();
        struct stat status {};
        if (!held.valid() || ::fstat(held.get(), &status) != 0) {
            fail(judged, errno);
            return judged;
        }
        // The path is built from the held folder's path so that judge_link can walk a link from
        // the top.
        judge_in(std::move(held), status, (folder.path / name).string(), name, judged);
    } catch (...) {
        judged = OutputName();
        fail(judged, ENOMEM);
    }
    return judged;
}

} // namespace output_files
