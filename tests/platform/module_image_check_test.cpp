// LoadLibraryW on damaged copies of a real built shared object (the English
// resource library): each is refused with ERROR_BAD_EXE_FORMAT, as Windows
// refuses a damaged module, where the dynamic linker would have ended the
// process with a bus error; a whole copy still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <link.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "platform/win/libraries.h"
#include "platform/win/module_image_check.h"
#include "tests/support/platform/dynamic_symbols.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

namespace fs = std::filesystem;
using platform::LibraryEvent;
using platform::ModuleImage;
using ElfHeader = ElfW(Ehdr);
using ElfProgramHeader = ElfW(Phdr);

// The built library, its bytes and the headers of it that the damaged
// copies are made from.
struct BuiltObject {
    // All bytes of the built resource library, read once for each test.
    std::string bytes;
    // Copy of the ELF header from the start of bytes.
    ElfHeader header{};
    // Copies of the e_phnum program headers taken from e_phoff; the damaged copies are made from
    // these, never from bytes itself.
    std::vector<ElfProgramHeader> segments;

    // The header and the program headers are copied out with memcpy, without checking first that
    // the file is long enough for them; the first test asserts what the other tests need of this
    // object.
    BuiltObject()
        : bytes(test_support::read_file((plugin_folder() / "rstdvex10_10Res.dll").string())) {
        std::memcpy(&header, bytes.data(), sizeof header);
        segments.resize(header.e_phnum);
        std::memcpy(segments.data(), bytes.data() + header.e_phoff,
                    segments.size() * sizeof(ElfProgramHeader));
    }

    // The index of the loadable segment that lies last in the file.
    std::size_t last_loaded_segment() const {
        // The loadable segment with the greatest file offset wins, and the later index wins a tie;
        // index 0 is returned when there is none, which is why the callers check p_type
        // afterwards.
        std::size_t last = 0;
        for (std::size_t index = 0; index < segments.size(); ++index) {
            if (segments[index].p_type == PT_LOAD &&
                segments[index].p_offset >= segments[last].p_offset) {
                last = index;
            }
        }
        return last;
    }
    // The index of the first program header of the type, and of the flags
    // when they are given.
    std::size_t index_of(std::uint32_t type, std::uint32_t flags = 0) const {
        // A flags value of 0 matches any flags; otherwise the flags must be equal, so PF_R | PF_X
        // does not match a segment that has PF_R | PF_W | PF_X.
        for (std::size_t index = 0; index < segments.size(); ++index) {
            if (segments[index].p_type == type &&
                (flags == 0 || segments[index].p_flags == flags)) {
                return index;
            }
        }
        // Throwing here fails the test that asked for a header the built object lacks.
        throw std::runtime_error("no such program header");
    }
    std::uint64_t section_table_end() const {
        // Offset of the section table plus count times entry size, summed in 64 bits; with e_shoff
        // 0x3000 and 30 entries of 64 bytes it gives 0x3000 + 1920.
        return header.e_shoff + std::uint64_t{header.e_shnum} * header.e_shentsize;
    }
};

// A copy whose ELF header or program header the change forged.
std::string with_header(const BuiltObject& built, const std::function<void(ElfHeader&)>& change) {
    // The forged header is written over the first sizeof(ElfHeader) bytes of a copy; the built
    // object itself stays as it was.
    ElfHeader header = built.header;
    change(header);
    std::string bytes = built.bytes;
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}
std::string with_segment(const BuiltObject& built, std::size_t index,
                         const std::function<void(ElfProgramHeader&)>& change) {
    // The changed program header is written back at e_phoff + index * sizeof(ElfProgramHeader) in
    // a copy of the bytes.
    ElfProgramHeader segment = built.segments[index];
    change(segment);
    std::string bytes = built.bytes;
    std::memcpy(bytes.data() + built.header.e_phoff + index * sizeof segment, &segment,
                sizeof segment);
    return bytes;
}

class ModuleImageCheckTest : public testing::Test {
  protected:
    // Clearing the events means each test counts only the events of its own loads.
    void SetUp() override { platform::clear_library_events(); }

    // Every copy is written into the same temporary folder, so a copy with the same name replaces
    // the one written before it.
    std::string write_copy(const std::string& name, const std::string& bytes) const {
        const std::string path = folder_.file(name);
        test_support::write_file(path, bytes);
        return path;
    }

    const BuiltObject built_;
    const test_support::TempFolder folder_;
};

// The preconditions the damaged copies rely on: a shared object; a section table that ends the
// file, so that a cut by one byte falls inside it; a last segment with more than two bytes in the
// file, so that half of it is a real cut; and that segment ending before the section table.
TEST_F(ModuleImageCheckTest, TheBuiltObjectIsWhatTheDamagedCopiesNeed) {
    ASSERT_EQ(built_.header.e_type, ET_DYN);
    ASSERT_GT(built_.header.e_shnum, 1u) << "it has section headers";
    ASSERT_EQ(built_.section_table_end(), built_.bytes.size()) << "they end the file";
    const ElfProgramHeader& last = built_.segments[built_.last_loaded_segment()];
    ASSERT_EQ(last.p_type, PT_LOAD);
    ASSERT_GT(last.p_filesz, 2u);
    ASSERT_LT(last.p_offset + last.p_filesz, built_.header.e_shoff);
}

TEST_F(ModuleImageCheckTest, RefusesACopyThatIsNotAWholeModule) {
    const std::size_t size = built_.bytes.size();
    const ElfHeader& header = built_.header;
    const std::size_t last = built_.last_loaded_segment();
    const ElfProgramHeader& segment = built_.segments[last];
    // Keeps only the first length bytes of the built object.
    const auto cut = [&](std::uint64_t length) { return built_.bytes.substr(0, length); };
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"an empty file", ""},
        {"a text", "not a module"},
        {"cut inside the ELF header", cut(sizeof(ElfHeader) / 2)},
        {"cut after the ELF header", cut(sizeof(ElfHeader))},
        {"cut inside the program headers",
         cut(header.e_phoff + header.e_phnum * sizeof(ElfProgramHeader) / 2)},
        {"cut inside the last segment", cut(segment.p_offset + segment.p_filesz / 2)},
        // Without section headers, only the segment tells that the file is
        // cut short.
        {"cut inside the last segment, without section headers",
         with_header(built_,
                     [](ElfHeader& forged) {
                         // Removing every trace of the section table leaves the truncated segment
                         // as the only sign that the file was cut.
                         forged.e_shoff = 0;
                         forged.e_shnum = 0;
                         forged.e_shstrndx = 0;
                     })
             .substr(0, segment.p_offset + segment.p_filesz / 2)},
        {"cut inside the section headers",
         cut(header.e_shoff + header.e_shnum * header.e_shentsize / 2)},
        {"cut by one byte", cut(size - 1)},
        {"a segment that runs past the end", with_segment(built_, last,
                                                          [&](ElfProgramHeader& forged) {
                                                              // The file size becomes offset + size - 1 past the
                                                              // end: the segment runs one byte beyond the file,
                                                              // and in memory it is as large as in the file.
                                                              forged.p_filesz =
                                                                  size - forged.p_offset + 1;
                                                              forged.p_memsz = forged.p_filesz;
                                                          })},
        {"a segment whose offset and size overflow",
         with_segment(built_, last,
                      [](ElfProgramHeader& forged) {
                          // The offset plus the size wraps around 2^64: (2^64 - 0x1000) + 0x2000
                          // comes to 0x1000, a place inside the file, so only a check that guards
                          // against the overflow can refuse it.
                          forged.p_offset = std::numeric_limits<std::uint64_t>::max() - 0xfff;
                          forged.p_filesz = 0x2000;
                      })},
        {"a segment whose size overflows its offset",
         with_segment(built_, last,
                      [](ElfProgramHeader& forged) {
                          // Adding the true offset to this size wraps to 0x11 below that offset,
                          // again inside the file.
                          forged.p_filesz = std::numeric_limits<std::uint64_t>::max() - 0x10;
                      })},
        {"program headers past the end",
         with_header(built_, [&](ElfHeader& forged) { forged.e_phoff = size - 8; })},
        {"section headers past the end",
         with_header(built_, [&](ElfHeader& forged) { forged.e_shoff = size - 8; })},
        {"a wrong magic", with_header(built_, [](ElfHeader& forged) { forged.e_ident[1] = 'X'; })},
        {"another class",
         with_header(built_, [](ElfHeader& forged) { forged.e_ident[EI_CLASS] = ELFCLASS32; })},
        {"another data encoding", with_header(built_,
                                              [](ElfHeader& forged) {
                                                  // The data encoding is flipped whichever it was, so
                                                  // the rest of the header no longer reads as written.
                                                  forged.e_ident[EI_DATA] =
                                                      forged.e_ident[EI_DATA] == ELFDATA2LSB
                                                          ? ELFDATA2MSB
                                                          : ELFDATA2LSB;
                                              })},
        {"another machine",
         with_header(built_, [](ElfHeader& forged) { forged.e_machine ^= 0x100; })},
        {"a program, not a shared object",
         with_header(built_, [](ElfHeader& forged) { forged.e_type = ET_EXEC; })},
        {"a wrong header size",
         with_header(built_, [](ElfHeader& forged) { forged.e_ehsize = sizeof(ElfHeader) - 12; })},
        {"a wrong program header size",
         with_header(built_, [](ElfHeader& forged) { forged.e_phentsize = 32; })},
        {"a wrong section header size",
         with_header(built_, [](ElfHeader& forged) { forged.e_shentsize = 40; })},
        {"no program headers", with_header(built_, [](ElfHeader& forged) { forged.e_phnum = 0; })},
    };
    // Each damaged copy must be found damaged by the check, and LoadLibraryW must refuse it with
    // ERROR_BAD_EXE_FORMAT, logging exactly one load_refused event with the copy's path and that
    // error.
    for (const auto& copy : damaged) {
        SCOPED_TRACE(copy.what);
        const std::string path = write_copy("damaged.so", copy.bytes);
        EXPECT_EQ(platform::check_module_image(path.c_str()), ModuleImage::damaged);
        platform::clear_library_events();
        // The last error is set to success first, so the error seen afterwards can only come from
        // this load.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryW(test_support::wide_path(path).c_str()), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
        ASSERT_EQ(platform::library_events().size(), 1u);
        const LibraryEvent& event = platform::library_events()[0];
        EXPECT_EQ(event.kind, LibraryEvent::Kind::load_refused);
        EXPECT_EQ(event.path, test_support::wide_path(path));
        EXPECT_EQ(event.error, ERROR_BAD_EXE_FORMAT);
    }
}

// A file that is no module of this machine is named for what it is where
// its start tells: a script, or a module of another machine (in the header
// of its class and byte order); anything else that is no whole module is
// named as cut short or damaged. LoadLibraryW refuses each with
// ERROR_BAD_EXE_FORMAT and the finding as the reason.
TEST_F(ModuleImageCheckTest, NamesAScriptOrAModuleOfAnotherMachineForWhatItIs) {
    // Builds a header of the given class and byte order and stores the machine in that byte order,
    // so a reader that honours EI_DATA reads back the given value; 0x1234 little-endian gives byte
    // 0 as 0x34 and byte 1 as 0x12.
    const auto of_machine = [&](unsigned char file_class, unsigned char data, unsigned machine) {
        return with_header(built_, [=](ElfHeader& forged) {
            forged.e_ident[EI_CLASS] = file_class;
            forged.e_ident[EI_DATA] = data;
            auto* bytes = reinterpret_cast<unsigned char*>(&forged.e_machine);
            bytes[data == ELFDATA2LSB ? 0 : 1] = static_cast<unsigned char>(machine & 0xff);
            bytes[data == ELFDATA2LSB ? 1 : 0] = static_cast<unsigned char>(machine >> 8);
        });
    };
    // Another 64-bit little-endian machine than the one this module was built for, together with
    // the name the finding must give it.
    const unsigned other = built_.header.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    const std::string other_name = other == EM_AARCH64 ? "AArch64" : "x86-64";
    const struct {
        const char* what;
        std::string bytes;
        std::string finding;
    } files[] = {
        {"a shell script", "#!/bin/sh\necho module\n", "is a script, not a module"},
        {"a script with a long first line", "#!/usr/bin/env python3" + std::string(100, ' '),
         "is a script, not a module"},
        {"a module of another 64-bit machine", of_machine(ELFCLASS64, ELFDATA2LSB, other),
         "is a module for another machine (" + other_name + ")"},
        {"a 32-bit module", of_machine(ELFCLASS32, ELFDATA2LSB, EM_386),
         "is a module for another machine (i386)"},
        {"a big-endian module", of_machine(ELFCLASS64, ELFDATA2MSB, EM_S390),
         "is a module for another machine (S/390)"},
        {"a text", "not a module", platform::not_whole_module},
        {"a machine no module is built for", of_machine(ELFCLASS64, ELFDATA2LSB, 0x1234),
         platform::not_whole_module},
    };
    // The finding from the check must equal the expected one, and LoadLibraryW must give the same
    // text as the reason of its one refusal event.
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        const std::string path = write_copy("other.so", file.bytes);
        std::string finding;
        EXPECT_EQ(platform::check_module_image(path.c_str(), &finding), ModuleImage::damaged);
        EXPECT_EQ(finding, file.finding);
        platform::clear_library_events();
        EXPECT_EQ(LoadLibraryW(test_support::wide_path(path).c_str()), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
        ASSERT_EQ(platform::library_events().size(), 1u);
        EXPECT_EQ(platform::library_events()[0].reason, file.finding);
    }
}

// Program headers that leave the file whole but put its sections elsewhere
// than its section table has them: the dynamic linker loads each (and
// unloads it, but one) and the module fails when its code uses what is
// missing, moved or not allowed; each is refused before it is loaded.
TEST_F(ModuleImageCheckTest, RefusesProgramHeadersThatMisplaceTheSections) {
    // The code segment is the first loadable segment that is exactly readable and executable; the
    // constants are assumed to sit at the next program header index, and the asserts check that.
    const std::size_t text = built_.index_of(PT_LOAD, PF_R | PF_X);
    const std::size_t constants = text + 1;
    ASSERT_EQ(built_.segments[constants].p_type, PT_LOAD);
    ASSERT_EQ(built_.segments[constants].p_flags, PF_R);
    const std::size_t data = built_.index_of(PT_LOAD, PF_R | PF_W);
    const std::size_t read_only_range = built_.index_of(PT_GNU_RELRO);
    const std::size_t stack = built_.index_of(PT_GNU_STACK);
    const auto segment = [&](std::size_t index,
                             const std::function<void(ElfProgramHeader&)>& change) {
        return with_segment(built_, index, change);
    };
    // In every case the file stays whole; only where the program headers put the sections differs
    // from the section table.
    const struct {
        const char* what;
        std::string bytes;
    } misplaced[] = {
        {"code with its last byte zero-filled",
         segment(text, [](ElfProgramHeader& forged) { forged.p_filesz -= 1; })},
        {"constants no longer loaded",
         segment(constants, [](ElfProgramHeader& forged) { forged.p_type = PT_NULL; })},
        {"constants moved a page up",
         segment(constants, [](ElfProgramHeader& forged) { forged.p_vaddr += 0x1000; })},
        {"constants that may not be read",
         segment(constants, [](ElfProgramHeader& forged) { forged.p_flags = 0; })},
        {"code that may not be run",
         segment(text, [](ElfProgramHeader& forged) { forged.p_flags = PF_R; })},
        {"code reaching into the constants",
         segment(text, [](ElfProgramHeader& forged) { forged.p_memsz += 0x4000; })},
        {"data with more bytes from the file than in memory",
         segment(data, [](ElfProgramHeader& forged) { forged.p_memsz = forged.p_filesz - 8; })},
        {"zero-filled data taken from the file",
         segment(data, [](ElfProgramHeader& forged) { forged.p_filesz += 1; })},
        {"the dynamic section moved",
         segment(built_.index_of(PT_DYNAMIC),
                 [](ElfProgramHeader& forged) { forged.p_vaddr += 8; })},
        {"a second table of exception frames at the start of the file",
         segment(stack, [](ElfProgramHeader& forged) { forged.p_type = PT_GNU_EH_FRAME; })},
        {"no table of exception frames",
         segment(built_.index_of(PT_GNU_EH_FRAME),
                 [](ElfProgramHeader& forged) { forged.p_type = PT_NULL; })},
        {"the read-only range over a page of data",
         segment(read_only_range, [](ElfProgramHeader& forged) { forged.p_memsz += 0x1000; })},
        {"the read-only range past its segment",
         segment(read_only_range, [](ElfProgramHeader& forged) { forged.p_memsz += 0x100000; })},
        {"a program header table elsewhere than the header has it",
         segment(stack,
                 [&](ElfProgramHeader& forged) {
                     // The stack header is replaced by a copy of the notes header retyped as
                     // PT_PHDR, so the module claims a program header table at the notes instead
                     // of at e_phoff.
                     forged = built_.segments[built_.index_of(PT_NOTE)];
                     forged.p_type = PT_PHDR;
                 })},
    };
    // Only the check is asked here, and every copy must be found damaged.
    for (const auto& copy : misplaced) {
        SCOPED_TRACE(copy.what);
        const std::string path = write_copy("misplaced.so", copy.bytes);
        EXPECT_EQ(platform::check_module_image(path.c_str()), ModuleImage::damaged);
    }
}

// A copy of the bytes with the 32-bit word at the offset changed.
std::string with_word(const std::string& bytes, std::size_t offset,
                      const std::function<std::uint32_t(std::uint32_t)>& change) {
    // The word is read, changed and written in host byte order; the offset must leave four bytes
    // in the file.
    std::string copy = bytes;
    std::uint32_t word = 0;
    std::memcpy(&word, copy.data() + offset, sizeof word);
    word = change(word);
    std::memcpy(copy.data() + offset, &word, sizeof word);
    return copy;
}

// A symbol hash table changed by a byte loses symbols, which the dynamic
// linker then binds to address zero or does not find, or leads a lookup
// outside the table: each such copy is refused, naming the first symbol the
// table loses where it is whole enough to tell. The table is found as the
// dynamic linker finds it, so a copy without section headers is refused
// alike.
TEST_F(ModuleImageCheckTest, RefusesASymbolHashTableThatLosesSymbolsOrLeadsOutsideIt) {
    const std::string& bytes = built_.bytes;
    // The GNU hash table starts with four 32-bit words: the bucket count, the first hashed symbol
    // index, the number of Bloom filter words and the filter shift.
    const test_support::Place place = test_support::hash_table_place(bytes);
    const std::size_t table = place.offset;
    std::uint32_t header[4];
    std::memcpy(header, bytes.data() + table, sizeof header);
    // Offset of the chain entry, the stored hash, of the exported symbol.
    const std::size_t symbols =
        test_support::hash_chain_entry_offset(bytes, "rstdv_resource_string");
    // The last word of the table is the last chain entry, whose low bit marks the end of its
    // chain.
    const std::size_t chain_end = place.offset + place.size - sizeof(std::uint32_t);
    const std::string lost = "is not a whole module (its symbol hash table does not find ";
    const std::string damaged = "is not a whole module (its symbol hash table is damaged)";
    // The Bloom filter follows the four header words, with one address-sized word per filter word,
    // and the buckets follow the filter.
    const std::size_t filter = table + 16;
    const std::size_t buckets = filter + header[2] * sizeof(ElfW(Addr));
    const struct {
        const char* what;
        std::string bytes;
        // Where whole_finding is false, only the start of the finding is compared, because which
        // symbol is lost first depends on the build.
        std::string finding; // or its start, for a symbol the build decides
        bool whole_finding;
    } copies[] = {
        {"a symbol's hash changed in its chain",
         with_word(bytes, symbols, [](std::uint32_t word) { return word ^ 0x80000000u; }),
         lost + "rstdv_resource_string)", true},
        {"a symbol's name changed",
         [&] {
             std::string copy = bytes;
             copy.at(test_support::dynamic_name_offset(bytes, "rstdv_resource_string")) = 'R';
             return copy;
         }(),
         lost + "Rstdv_resource_string)", true},
        {"the Bloom filter cleared",
         [&] {
             std::string copy = bytes;
             // With every filter word zero, each lookup is turned away before the buckets are
             // read.
             std::fill_n(copy.begin() + static_cast<std::ptrdiff_t>(filter),
                         header[2] * sizeof(ElfW(Addr)), '\0');
             return copy;
         }(),
         lost, false},
        {"a bucket past the symbols",
         with_word(bytes, buckets, [](std::uint32_t) { return 0x10000u; }), damaged, true},
        {"no buckets", with_word(bytes, table, [](std::uint32_t) { return 0u; }), damaged, true},
        {"a filter shift of 32", with_word(bytes, table + 12, [](std::uint32_t) { return 32u; }),
         damaged, true},
        {"more symbols hashed than there are",
         with_word(bytes, table + 4, [](std::uint32_t) { return 0x10000u; }), damaged, true},
        {"the last chain left without its end",
         with_word(bytes, chain_end, [](std::uint32_t word) { return word & ~1u; }), damaged, true},
    };
    for (const auto& copy : copies) {
        // Each copy is checked as it is and also stripped of its section headers, since the table
        // must be found through the dynamic section alone.
        for (const bool sectioned : {true, false}) {
            SCOPED_TRACE(std::string(copy.what) + (sectioned ? "" : ", without section headers"));
            const std::string path = write_copy(
                "hashed.so",
                sectioned ? copy.bytes : test_support::without_section_headers(copy.bytes));
            std::string finding;
            EXPECT_EQ(platform::check_module_image(path.c_str(), &finding), ModuleImage::damaged);
            if (copy.whole_finding) {
                EXPECT_EQ(finding, copy.finding);
            } else {
                EXPECT_EQ(finding.substr(0, copy.finding.size()), copy.finding);
            }
        }
    }
}

// The SysV hash table of a module linked with that table alone, which the
// dynamic linker then finds its symbols by: a copy whose table loses a
// symbol, or leads a lookup outside the symbols or round a chain for ever,
// is refused with or without its section headers, and a whole copy is taken
// with or without them.
TEST_F(ModuleImageCheckTest, RefusesASysvHashTableThatLosesSymbolsOrLeadsOutsideIt) {
    // A build of the resource library with only a SysV hash table; its first two words are the
    // number of buckets and the number of chain entries, which equals the symbol count.
    const std::string bytes = test_support::read_file(RSTDV_SYSV_HASHED_RESOURCES);
    const test_support::Place place = test_support::sysv_hash_table_place(bytes);
    std::uint32_t counts[2];
    std::memcpy(counts, bytes.data() + place.offset, sizeof counts);
    const std::uint32_t buckets = counts[0];
    const std::uint32_t symbol_count = counts[1];
    const char* exported = "rstdv_resource_string";
    const std::size_t index = test_support::dynamic_symbol_index(bytes, exported);
    // Chains follow the 8 header bytes and the buckets, one 32-bit word per symbol; with 3 buckets
    // and symbol index 5 the entry lies at offset + 8 + 32.
    const std::size_t chain_entry = place.offset + 8 + (std::size_t{buckets} + index) * 4;
    // The ELF hash of a name, by which the table puts its symbol in a bucket.
    const auto bucket_of = [&](std::string_view name) {
        std::uint32_t hash = 0;
        for (const char c : name) {
            hash = (hash << 4) + static_cast<unsigned char>(c);
            hash ^= (hash & 0xf0000000u) >> 24;
            hash &= 0x0fffffffu;
        }
        return hash % buckets;
    };
    // The renamed symbol must fall into another bucket, so that a lookup of the new name cannot
    // reach the symbol through its old chain.
    ASSERT_NE(bucket_of("Rstdv_resource_string"), bucket_of(exported))
        << "the changed name is in another bucket";
    const std::string lost = "is not a whole module (its symbol hash table does not find ";
    const std::string damaged = "is not a whole module (its symbol hash table is damaged)";
    const struct {
        const char* what;
        std::string bytes;
        std::string finding;
    } copies[] = {
        {"a symbol's name changed",
         [&] {
             std::string copy = bytes;
             copy.at(test_support::dynamic_name_offset(bytes, exported)) = 'R';
             return copy;
         }(),
         lost + "Rstdv_resource_string)"},
        {"a chain that leads back to itself",
         with_word(bytes, chain_entry, [&](std::uint32_t) { return std::uint32_t(index); }),
         damaged},
        {"a chain entry past the symbols",
         with_word(bytes, chain_entry, [&](std::uint32_t) { return symbol_count; }), damaged},
        {"a bucket past the symbols",
         with_word(bytes, place.offset + 8, [&](std::uint32_t) { return symbol_count + 1; }),
         damaged},
        {"no buckets", with_word(bytes, place.offset, [](std::uint32_t) { return 0u; }), damaged},
    };
    // In both forms the unchanged module must be taken as whole before each damaged copy is
    // refused with its finding.
    for (const bool sectioned : {true, false}) {
        SCOPED_TRACE(sectioned ? "with section headers" : "without section headers");
        const auto copy_of = [&](const std::string& module) {
            return write_copy("sysv.so",
                              sectioned ? module : test_support::without_section_headers(module));
        };
        EXPECT_EQ(platform::check_module_image(copy_of(bytes).c_str()), ModuleImage::whole);
        for (const auto& copy : copies) {
            SCOPED_TRACE(copy.what);
            std::string finding;
            EXPECT_EQ(platform::check_module_image(copy_of(copy.bytes).c_str(), &finding),
                      ModuleImage::damaged);
            EXPECT_EQ(finding, copy.finding);
        }
    }
}

// Without a section table there is nothing to hold the program headers to:
// such a module is taken as its program headers are.
TEST_F(ModuleImageCheckTest, TakesAModuleWithoutSectionTableAsItsHeadersAre) {
    // With no section table, the check has only the program headers to go by and accepts the
    // unchanged module.
    const std::string path =
        write_copy("unsectioned.so", with_header(built_, [](ElfHeader& forged) {
                       forged.e_shoff = 0;
                       forged.e_shnum = 0;
                       forged.e_shstrndx = 0;
                   }));
    EXPECT_EQ(platform::check_module_image(path.c_str()), ModuleImage::whole);
}

// With more sections than the header can count, its count is 0 and the
// first (null) section's size holds it: that count, too, must lie in the
// file.
TEST_F(ModuleImageCheckTest, TakesTheSectionCountOfTheFirstSectionWhenTheHeaderHasNone) {
    // The first, null section header must have a size of 0 in the built object, so the count
    // written into it is the only change.
    ElfW(Shdr) first{};
    std::memcpy(&first, built_.bytes.data() + built_.header.e_shoff, sizeof first);
    EXPECT_EQ(first.sh_size, 0u);
    // Sets e_shnum to 0 and puts the count into the first section's sh_size instead.
    const auto with_count = [&](std::uint64_t count) {
        std::string bytes = with_header(built_, [](ElfHeader& forged) { forged.e_shnum = 0; });
        ElfW(Shdr) counted = first;
        counted.sh_size = count;
        std::memcpy(bytes.data() + built_.header.e_shoff, &counted, sizeof counted);
        return write_copy("counted.so", bytes);
    };
    // The true count is taken; one more runs the table past the end of the file, since it ends the
    // file.
    EXPECT_EQ(platform::check_module_image(with_count(built_.header.e_shnum).c_str()),
              ModuleImage::whole);
    EXPECT_EQ(platform::check_module_image(with_count(built_.header.e_shnum + 1).c_str()),
              ModuleImage::damaged);
    // Multiplied by the 64-byte entry size, this count wraps past 2^64.
    EXPECT_EQ(platform::check_module_image(
                  with_count(std::numeric_limits<std::uint64_t>::max() / 8).c_str()),
              ModuleImage::damaged)
        << "a count whose table size overflows";
}

// An unchanged copy passes the check, loads, gives the 6-character string 2 and logs only loaded,
// then freed.
TEST_F(ModuleImageCheckTest, AWholeCopyStillLoads) {
    const std::string path = write_copy("whole.so", built_.bytes);
    EXPECT_EQ(platform::check_module_image(path.c_str()), ModuleImage::whole);
    const HMODULE module = LoadLibraryW(test_support::wide_path(path).c_str());
    ASSERT_NE(module, nullptr);
    char16_t text[16];
    EXPECT_EQ(LoadStringW(module, 2, text, 16), 6) << "its texts are there";
    EXPECT_TRUE(FreeLibrary(module));
    ASSERT_EQ(platform::library_events().size(), 2u);
    EXPECT_EQ(platform::library_events()[0].kind, LibraryEvent::Kind::loaded);
    EXPECT_EQ(platform::library_events()[0].error, ERROR_SUCCESS);
    EXPECT_EQ(platform::library_events()[1].kind, LibraryEvent::Kind::freed);
}

// The finding carries the system's text for the failed read, and LoadLibraryW turns it into
// ERROR_MOD_NOT_FOUND with that finding as its reason.
TEST_F(ModuleImageCheckTest, AMissingFileIsNotFound) {
    const fs::path path = folder_.path() / "missing.so";
    std::string finding;
    EXPECT_EQ(platform::check_module_image(path.c_str(), &finding), ModuleImage::unreadable);
    EXPECT_EQ(finding, "cannot be read: No such file or directory");
    EXPECT_EQ(LoadLibraryW(test_support::wide_path(path).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    ASSERT_EQ(platform::library_events().size(), 1u);
    EXPECT_EQ(platform::library_events()[0].error, ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(platform::library_events()[0].reason, finding);
}

// A folder, a pipe or a device is refused as what it is, without waiting for
// a writer to the pipe or reading the device.
TEST_F(ModuleImageCheckTest, WhatIsNoRegularFileIsRefusedUnread) {
    // A named pipe, a symbolic link to /dev/zero and the folder itself; opening the pipe for
    // reading would wait for a writer, and reading the device would never end.
    const fs::path pipe = folder_.path() / "pipe.so";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path zeros = folder_.path() / "zeros.so";
    fs::create_symlink("/dev/zero", zeros);
    for (const fs::path& path : {folder_.path(), pipe, zeros}) {
        SCOPED_TRACE(path.string());
        // Each one is classed as not regular and refused with ERROR_ACCESS_DENIED in a single
        // event.
        EXPECT_EQ(platform::check_module_image(path.c_str()), ModuleImage::not_regular);
        platform::clear_library_events();
        EXPECT_EQ(LoadLibraryW(test_support::wide_path(path).c_str()), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        ASSERT_EQ(platform::library_events().size(), 1u);
        EXPECT_EQ(platform::library_events()[0].error, ERROR_ACCESS_DENIED);
    }
}

} // namespace
