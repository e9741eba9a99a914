#pragma once

// What an output name stands for, and so how the writer must write it.
//
// A name that is, or through links resolves to, a stream (a device such as a
// terminal, a pipe or a socket) has no file to replace, and is written as it
// stands. A link is followed only when no one but root and the user can
// have made or replaced any link met on the way (other_hands.h): each is
// theirs, and lies in a folder of theirs that no one else may write in,
// such as /dev or /proc/self/fd, or in a sticky one, such as /tmp. A name
// that resolves to an open descriptor of the process, through the system's
// list of its open files (/dev/stderr, /dev/fd/N, /proc/self/fd/N) or by
// links to the file open as the standard output, is written through that
// descriptor as it stands: where it is, appending where it was opened to
// append, never opened anew or cut short. Any other link is replaced by the
// file, never followed, as a file at the name is.
//
// What another user has at the name (a pipe, a device, a file or a link), or
// a stream of another user's that the name's links lead to, in a folder
// that others may write in (another user's, or one that others may write
// in, sticky or not), is refused: neither written into nor replaced.
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace output_files {

enum class Destination {
    // A new file renamed to the name, which replaces what stood there.
    file,
    // The stream at the name, written as it stands.
    stream,
    // The stream or open file the name's links lead to, written as it stands.
    linked_stream,
    // An open descriptor of the process, written through as it stands.
    descriptor,
    // A link to a stream that others could have planted or changed: neither
    // followed nor replaced.
    refused_link,
    // What another user has at the name, or the stream of another user's
    // that the name leads to, in a folder others may write in.
    refused_file,
    // Memory ran out while the name was judged.
    no_memory,
};

struct OutputName {
    Destination destination = Destination::file;
    // The open descriptor to write through.
    int descriptor = -1;
    // The stream the name stood for when judged, by which what is opened at
    // the name is checked.
    struct stat stream {};
    // Why the name is refused, as the end of a line that names it ("it is a
    // pipe of another user ...").
    std::string refusal;
};

OutputName judge_output_name(const std::filesystem::path& name) noexcept;

} // namespace output_files
