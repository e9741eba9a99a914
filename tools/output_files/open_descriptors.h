#pragma once

// The command's own open descriptors, as the system's list of its open files
// (/proc/self/fd) shows them.
#include <sys/stat.h>

#include <optional>
#include <string_view>

namespace output_files {

// True when the folder is the command's own list of open files, the
// process's or its thread's.
bool own_descriptor_list(const struct stat& folder);

// What a descriptor of the command may be used for: nothing (it is not
// open, or open as a path only), reading only, or writing.
enum class DescriptorUse { none, reading, writing };

DescriptorUse use_of(int descriptor);

// The descriptor a name of a list of open files stands for ("3"); nothing
// when the name is no such number.
std::optional<int> descriptor_number(std::string_view name);

// A descriptor of the command that holds the file open to read or write it,
// one open for writing before one that is not; nothing when none does.
std::optional<int> descriptor_holding(const struct stat& file);

} // namespace output_files
