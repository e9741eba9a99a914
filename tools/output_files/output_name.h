#pragma once

// What an output name stands for, and so how the writer must write it.
//
// A name that is, or through links resolves to, a stream (a device such as a
// terminal, a pipe or a socket) has no file to replace, and is written as it
// stands. A link is followed only when no one but root and the user can
// have made or replaced any link met on the way: each lies in a folder of
// theirs that no one else may write in, such as /dev or /proc/self/fd, or is
// a link of theirs in a sticky folder of theirs, such as /tmp. Any other
// link in a folder others may write could have been planted there by
// another user. A link followed to the file open as the
// standard output (/dev/stdout, /dev/fd/1 with the output on a file) is
// written through the standard output itself, after what it holds; one
// followed through the system's list of a process's open files (/dev/stderr,
// /dev/fd/N) is written as that open file, never replaced. Any other link is
// replaced by the file, never followed, as a file at the name is.
#include <filesystem>

namespace output_files {

enum class Destination {
    // A new file renamed to the name, which replaces what stood there.
    file,
    // The stream at the name, written as it stands.
    stream,
    // The stream or open file the name's links lead to, written as it stands.
    linked_stream,
    // The standard output the name resolves to.
    standard_output,
    // A link to a stream that lies in a folder others may write: neither
    // followed nor replaced.
    refused_link,
};

Destination destination_of(const std::filesystem::path& name) noexcept;

} // namespace output_files
