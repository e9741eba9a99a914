// Changes of one byte in the headers of the English build's module and of
// its resource library (the ELF header and the program headers, all that the
// dynamic linker reads to map a module), each copy loaded through LoadLibraryW
// and freed again: the load succeeds, or it is refused as a damaged module,
// and never ends the process by a signal, an abort, the dynamic linker's own
// exit or a hang. A byte is changed by one of four changes: its lowest bit
// turned over, its highest bit turned over, the byte cleared, the byte set.
// Every byte of the resource library's headers is changed, in four parts that
// can run side by side, each taking every fourth byte; of the module's, whose
// load takes some ten times longer, one byte of every four, each time the
// next byte of its four and the next change, so that each field of each
// header is changed.
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/plugin_loader.h"
#include "platform/win/libraries.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t changes_per_byte = 4;

struct Change {
    std::size_t offset;
    unsigned char value;
};

// The length of the ELF header and the program headers after it.
std::size_t headers_length(const std::string& bytes) {
    ElfW(Ehdr) header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    return header.e_phoff + std::size_t{header.e_phnum} * header.e_phentsize;
}

// The change of the byte at the offset by the turn's change, or by the next
// one that changes it.
Change change_of(const std::string& bytes, std::size_t offset, std::size_t turn) {
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    const std::array<unsigned char, changes_per_byte> values = {
        static_cast<unsigned char>(byte ^ 0x01), static_cast<unsigned char>(byte ^ 0x80), 0x00,
        0xFF};
    for (std::size_t next = 0;; ++next) {
        if (const unsigned char value = values[(turn + next) % changes_per_byte]; value != byte) {
            return {offset, value};
        }
    }
}

// The resource library's part: every fourth byte from the part's number.
std::vector<Change> every_fourth_byte(const std::string& bytes, std::size_t part) {
    std::vector<Change> changes;
    for (std::size_t offset = part; offset < headers_length(bytes); offset += 4) {
        changes.push_back(change_of(bytes, offset, part));
    }
    return changes;
}

// The module's: of each four bytes, the next byte of its four.
std::vector<Change> one_byte_of_four(const std::string& bytes) {
    std::vector<Change> changes;
    for (std::size_t word = 0; word * 4 + word % 4 < headers_length(bytes); ++word) {
        changes.push_back(change_of(bytes, word * 4 + word % 4, word / 4));
    }
    return changes;
}

void put_byte(const fs::path& file, std::size_t offset, unsigned char value) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0) << file;
    EXPECT_EQ(::pwrite(descriptor, &value, 1, static_cast<off_t>(offset)), 1) << file;
    ::close(descriptor);
}

// Loads the file through LoadLibraryW, uses it and frees it again: the
// module as the host loads it, whose start-up loads its resource library and
// reads texts from it; the resource library for a text of its own. The error
// of a refused load.
DWORD load_error_of(const fs::path& file, bool module) {
    if (module) {
        const platform::LoadedPlugin plugin(test_support::wide_path(file));
        return plugin.load_error();
    }
    const HMODULE library = LoadLibraryW(test_support::wide_path(file).c_str());
    if (library == nullptr) {
        return GetLastError();
    }
    char16_t text[64];
    EXPECT_GT(LoadStringW(library, 2, text, 64), 0);
    FreeLibrary(library);
    return ERROR_SUCCESS;
}

// Loads a copy of the file with each change in turn, in this process, and
// counts the loads and refusals; a change that ends the process fails the
// test with it.
void sweep(const char* file_name, const std::vector<Change>& changes) {
    const test_support::TempFolder folder;
    for (const char* name : {"rstdvex10_10.hdi", "rstdvex10_10Res.dll", "rstdvex10_10.DRC"}) {
        fs::copy_file(plugin_folder() / name, folder.path() / name);
    }
    const fs::path damaged = folder.path() / file_name;
    const bool module = damaged.extension() == ".hdi";
    const std::string bytes = test_support::read_file(damaged.string());
    std::size_t loaded = 0;
    std::size_t refused = 0;
    for (const Change& change : changes) {
        put_byte(damaged, change.offset, change.value);
        const DWORD error = load_error_of(damaged, module);
        put_byte(damaged, change.offset, static_cast<unsigned char>(bytes[change.offset]));
        platform::clear_library_events();
        if (error == ERROR_SUCCESS) {
            ++loaded;
        } else {
            ++refused;
            EXPECT_EQ(error, ERROR_BAD_EXE_FORMAT)
                << "byte " << change.offset << " = " << int{change.value};
        }
    }
    std::printf("%s: %zu changes, %zu loaded, %zu refused\n", file_name, changes.size(), loaded,
                refused);
    EXPECT_GT(refused, 0u);
}

std::string built_bytes(const char* file_name) {
    return test_support::read_file((plugin_folder() / file_name).string());
}

class ResourceLibraryHeaderSweep : public testing::TestWithParam<std::size_t> {};

TEST_P(ResourceLibraryHeaderSweep, EachChangeLoadsOrIsRefusedAsDamaged) {
    const char* file_name = "rstdvex10_10Res.dll";
    sweep(file_name, every_fourth_byte(built_bytes(file_name), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryFourthByte, ResourceLibraryHeaderSweep,
                         testing::Range<std::size_t>(0, 4));

TEST(ModuleHeaderSweep, EachChangeLoadsOrIsRefusedAsDamaged) {
    const char* file_name = "rstdvex10_10.hdi";
    sweep(file_name, one_byte_of_four(built_bytes(file_name)));
}

} // namespace
