#pragma once

// What LoadLibraryW checks of a file before it hands it to the dynamic
// linker: the dynamic linker maps a module's segments as its program headers
// name them and touches their pages, so a module cut short ends the process
// with a bus error instead of a refused load. Windows refuses such a module
// with ERROR_BAD_EXE_FORMAT, and so does the stand-in. Program headers that
// map the module otherwise than its section table says let the load go on
// and the module fail later, where its code uses what is not there; they are
// refused too. The dynamic section and the tables it names, by which the
// dynamic linker finds the module's symbols, are read as the linker reads
// them (dynamic_symbols.h): a symbol hash table that does not find every
// symbol it is to hold, or leads a lookup outside itself, is refused
// (symbol_hash.h). What else the dynamic linker reads (relocations, versions,
// what the module's code does at its load) it tries in a child process first
// (module_load_trial.h).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ModuleImage {
    whole,         // a whole shared object of this machine, as far as its headers tell
    unreadable,    // a file that cannot be opened or read (missing, not permitted ...)
    not_regular,   // a folder, a pipe, a device or a socket, refused without being read
    damaged,       // not a whole shared object: cut short, not ELF (a script among others),
                   // not this machine's, its headers or dynamic section name bytes the file does
                   // not hold, its program headers put its sections elsewhere than its section
                   // table has them, or its symbol hash table loses symbols
    no_memory,     // no memory for the tables read
    no_descriptor, // no descriptor left to open the file: the limit of open files is reached
};

// Reads the headers of the file at the native path, the names of its
// sections and the tables the dynamic linker finds its symbols by, through
// one descriptor opened without waiting (a pipe put
// there between the look at its type and the opening does not hold it up):
// the ELF header (magic, this machine's class, data encoding and machine,
// the current version, type ET_DYN, the sizes of the header and of its table
// entries), the program header table and the section header table, which
// must lie inside the file, and every segment a program header names
// (p_offset + p_filesz), which must lie inside it too; whether the
// program headers put the sections where the section table has them
// (segment_layout.h), when it has one; the dynamic section its program
// header names and the symbol, string and hash tables that names, which must
// lie where loadable segments map them from the file (dynamic_symbols.h); and
// whether that hash table, the GNU one or else the SysV one, finds the
// symbols (symbol_hash.h). A file that changes between this check and its
// load is not caught.
//
// What it found of a file that is not whole goes to the finding, when one is
// given, in plain words that follow the file's name: "cannot be read:
// Permission denied" (the system's reason), "is not a regular file", "is a
// script, not a module", "is a module for another machine (AArch64)" (a
// machine modules are commonly built for, in the ELF header of either class
// and byte order), "is not a whole module (its symbol hash table does not
// find f)", else not_whole_module for what is damaged; nothing when
// it found a whole module or had no memory.
//
// The names of the symbols the module's dynamic symbol table defines (its
// exports) go to exports, when given, as soon as its dynamic section and the
// tables it names read, whatever is found of the rest: the name a byte
// changed in the table of names is then the name exported; none when the
// tables cannot be read.
//
// The length of address space the dynamic linker maps the module in, from
// the page of its first loadable segment to the end of the last, goes to
// mapped_length, when given, as soon as its program headers read; 0 before.
ModuleImage check_module_image(const char* native_path, std::string* finding = nullptr,
                               std::vector<std::string>* exports = nullptr,
                               std::uint64_t* mapped_length = nullptr) noexcept;

inline constexpr const char* not_whole_module = "is not a whole module (cut short or damaged)";

} // namespace platform
