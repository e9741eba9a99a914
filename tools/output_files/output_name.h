#pragma once

// What an output name stands for, and so how the writer must write it.
//
// Every folder and link on the name's path is judged on descriptors
// (path_walk.h) as the plot judges its output folder's path: each must be
// the user's or root's, and no one but the user and the user's private
// group may write in a folder on it, the name's own folder included, unless
// the folder is sticky (such as /tmp), where only an entry's owner may
// rename or remove it. A name whose path others could change is refused:
// nothing is written there. The name is then judged in its folder, held
// open, and used there.
//
// A name that is, or through links resolves to, a stream (a device such as
// a terminal, a pipe or a socket) has no file to replace, and is written as
// it stands. Its links are followed only when no one but root and the user
// can have made or replaced any of them, or changed a folder on their way;
// otherwise the name is refused. A name that resolves to an open
// descriptor of the command, through the system's list of its open files
// (/dev/stderr, /dev/fd/N, /proc/self/fd/N) or by links to the file open as
// the standard output, is written through that descriptor as it stands:
// where it is, appending where it was opened to append, never opened anew
// or cut short. One that leads into that list where no descriptor is open,
// or to one not open for writing, is refused, never replaced. A name that
// leads through another process's list of open files to a regular file is
// written through a descriptor of the command's own that holds that file
// open, and refused when none does: the file is never cut short. Any other
// link is replaced by the file, never followed, as a file at the name is.
//
// What another user has at the name (a pipe, a device, a file or a link), or
// a stream of another user's that the name's links lead to, in a folder that
// others may write in, is refused: neither written into nor replaced.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tools/output_files/descriptor.h"
#include "tools/output_files/held_folder.h"

namespace output_files {

enum class Destination {
    // A new file renamed to the name in the folder, which replaces what
    // stood there.
    file,
    // The stream at the name in the folder, written as it stands.
    stream,
    // An open descriptor of the command, written through as it stands.
    descriptor,
    // Neither written into nor replaced, for the refusal's reason.
    refused,
    // The name cannot be written (memory ran out: ENOMEM).
    failed,
};

struct OutputName {
    Destination destination = Destination::failed;
    // The errno of why the name is refused or cannot be written.
    int error = 0;
    // The folder of the file or stream, held open, and its name there.
    Descriptor folder;
    std::string name;
    // The name is a link of the system's process files that only following
    // it leads to the stream.
    bool follow = false;
    // The stream as judged, by which what is opened at the name is checked.
    struct stat stream {};
    // The open descriptor to write through.
    int descriptor = -1;
    // Why the name is refused, as the end of a line that names it ("it is a
    // pipe of another user ...").
    std::string refusal;
};

// The name judged along its whole path.
OutputName judge_output_name(const std::filesystem::path& name) noexcept;

// The name judged in a folder held open that was judged when it was opened.
OutputName judge_output_name(const HeldFolder& folder, const std::string& name) noexcept;

} // namespace output_files
