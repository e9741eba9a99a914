#pragma once

// What LoadLibraryW checks of a file before it hands it to the dynamic
// linker: the dynamic linker maps a module's segments as its program headers
// name them and touches their pages, so a module cut short ends the process
// with a bus error instead of a refused load. Windows refuses such a module
// with ERROR_BAD_EXE_FORMAT, and so does the stand-in.

namespace platform {

enum class ModuleImage {
    whole,      // a whole shared object of this machine, as far as its headers tell
    unreadable, // no regular file that can be opened and read (missing, a folder, a pipe ...)
    damaged,    // not a whole shared object: cut short, not ELF, not this machine's, or its
                // headers name bytes the file does not hold
};

// Reads only the headers of the file at the native path, through one
// descriptor: the ELF header (magic, this machine's class, data encoding and
// machine, the current version, type ET_DYN, the sizes of the header and of
// its table entries), the program header table and the section header table,
// which must lie inside the file, and every segment a program header names
// (p_offset + p_filesz), which must lie inside it too. A file that changes
// between this check and its load is not caught.
ModuleImage check_module_image(const char* native_path) noexcept;

} // namespace platform
