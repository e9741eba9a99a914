// LoadLibraryW on damaged copies of a real built shared object (the English
// resource library): each is refused with ERROR_BAD_EXE_FORMAT, as Windows
// refuses a damaged module, where the dynamic linker would have ended the
// process with a bus error; a whole copy still loads.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <link.h>
#include <string>
#include <vector>

#include "platform/win/libraries.h"
#include "platform/win/module_image_check.h"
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
    std::string bytes;
    ElfHeader header{};
    std::vector<ElfProgramHeader> segments;

    BuiltObject()
        : bytes(test_support::read_file((plugin_folder() / "rstdvex10_10Res.dll").string())) {
        std::memcpy(&header, bytes.data(), sizeof header);
        segments.resize(header.e_phnum);
        std::memcpy(segments.data(), bytes.data() + header.e_phoff,
                    segments.size() * sizeof(ElfProgramHeader));
    }

    // The index of the loadable segment that lies last in the file.
    std::size_t last_loaded_segment() const {
        std::size_t last = 0;
        for (std::size_t index = 0; index < segments.size(); ++index) {
            if (segments[index].p_type == PT_LOAD &&
                segments[index].p_offset >= segments[last].p_offset) {
                last = index;
            }
        }
        return last;
    }
    std::uint64_t section_table_end() const {
        return header.e_shoff + std::uint64_t{header.e_shnum} * header.e_shentsize;
    }
};

// A copy whose ELF header or program header the change forged.
std::string with_header(const BuiltObject& built, const std::function<void(ElfHeader&)>& change) {
    ElfHeader header = built.header;
    change(header);
    std::string bytes = built.bytes;
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}
std::string with_segment(const BuiltObject& built, std::size_t index,
                         const std::function<void(ElfProgramHeader&)>& change) {
    ElfProgramHeader segment = built.segments[index];
    change(segment);
    std::string bytes = built.bytes;
    std::memcpy(bytes.data() + built.header.e_phoff + index * sizeof segment, &segment,
                sizeof segment);
    return bytes;
}

class ModuleImageCheckTest : public testing::Test {
  protected:
    void SetUp() override { platform::clear_library_events(); }

    std::string write_copy(const std::string& name, const std::string& bytes) const {
        const std::string path = folder_.file(name);
        test_support::write_file(path, bytes);
        return path;
    }

    const BuiltObject built_;
    const test_support::TempFolder folder_;
};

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
                                                              forged.p_filesz =
                                                                  size - forged.p_offset + 1;
                                                              forged.p_memsz = forged.p_filesz;
                                                          })},
        {"a segment whose offset and size overflow",
         with_segment(built_, last,
                      [](ElfProgramHeader& forged) {
                          forged.p_offset = std::numeric_limits<std::uint64_t>::max() - 0xfff;
                          forged.p_filesz = 0x2000;
                      })},
        {"a segment whose size overflows its offset",
         with_segment(built_, last,
                      [](ElfProgramHeader& forged) {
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
    for (const auto& copy : damaged) {
        SCOPED_TRACE(copy.what);
        const std::string path = write_copy("damaged.so", copy.bytes);
        EXPECT_EQ(platform::check_module_image(path.c_str()), ModuleImage::damaged);
        platform::clear_library_events();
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

// With more sections than the header can count, its count is 0 and the
// first (null) section's size holds it: that count, too, must lie in the
// file.
TEST_F(ModuleImageCheckTest, TakesTheSectionCountOfTheFirstSectionWhenTheHeaderHasNone) {
    ElfW(Shdr) first{};
    std::memcpy(&first, built_.bytes.data() + built_.header.e_shoff, sizeof first);
    EXPECT_EQ(first.sh_size, 0u);
    const auto with_count = [&](std::uint64_t count) {
        std::string bytes = with_header(built_, [](ElfHeader& forged) { forged.e_shnum = 0; });
        ElfW(Shdr) counted = first;
        counted.sh_size = count;
        std::memcpy(bytes.data() + built_.header.e_shoff, &counted, sizeof counted);
        return write_copy("counted.so", bytes);
    };
    EXPECT_EQ(platform::check_module_image(with_count(built_.header.e_shnum).c_str()),
              ModuleImage::whole);
    EXPECT_EQ(platform::check_module_image(with_count(built_.header.e_shnum + 1).c_str()),
              ModuleImage::damaged);
    EXPECT_EQ(platform::check_module_image(
                  with_count(std::numeric_limits<std::uint64_t>::max() / 8).c_str()),
              ModuleImage::damaged)
        << "a count whose table size overflows";
}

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

TEST_F(ModuleImageCheckTest, AMissingFileOrAFolderIsNotFound) {
    for (const fs::path& path : {folder_.path() / "missing.so", folder_.path()}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(platform::check_module_image(path.c_str()), ModuleImage::unreadable);
        platform::clear_library_events();
        EXPECT_EQ(LoadLibraryW(test_support::wide_path(path).c_str()), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
        ASSERT_EQ(platform::library_events().size(), 1u);
        EXPECT_EQ(platform::library_events()[0].error, ERROR_MOD_NOT_FOUND);
    }
}

} // namespace
