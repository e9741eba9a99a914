// The record of opens the platform made for the driver and the host that
// found no descriptor left: each file, lock file, description file, module
// and pipe of a trial load the limit of open files refuses is counted with
// EMFILE, whatever the caller makes of the refusal, and an open refused for
// another reason is not.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/description/description_file.h"
#include "platform/win/descriptor_shortages.h"
#include "platform/win/file_lock.h"
#include "platform/win/files.h"
#include "platform/win/libraries.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

// Whether an open of a file handle gave one, closing it.
bool gave_file(std::FILE* file) {
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

TEST(DescriptorShortages, EachOpenTheLimitOfOpenFilesRefusesIsNoted) {
    const test_support::TempFolder folder;
    const std::string existing = folder.file("existing.DRC");
    test_support::write_file(existing, "[\\Media_Sizes\\A4]\nname = A4\n");
    const std::u16string wide_existing = test_support::wide_path(existing);
    const std::u16string wide_new = test_support::wide_path(folder.file("new.dat"));
    const std::string missing = folder.file("missing");
    const struct {
        const char* name;
        // Descriptors free beside the standard streams.
        rlim_t free;
        std::function<bool()> open;
        std::size_t noted;
    } opens[] = {
        {"a file written anew", 0, [&] { return gave_file(_wfopen(wide_new.c_str(), u"wb")); }, 1},
        {"a file read", 0,
         [&] { return gave_file(platform::open_native_file(existing.c_str(), "rb")); }, 1},
        {"a lock file", 0,
         [&] {
             platform::FileLock lock;
             return lock.lock(wide_new);
         },
         1},
        {"a description file", 0,
         [&] {
             std::string error;
             return platform::DescriptionFile::load(wide_existing, error).has_value();
         },
         1},
        {"a module", 0, [] { return LoadLibraryW(english_resource_library().c_str()) != nullptr; },
         1},
        {"the pipe of a trial load", 1,
         [] { return LoadLibraryW(english_resource_library().c_str()) != nullptr; }, 1},
        {"a missing file", 8,
         [&] { return gave_file(platform::open_native_file(missing.c_str(), "rb")); }, 0},
    };
    for (const auto& open : opens) {
        SCOPED_TRACE(open.name);
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                if (!test_support::keep_standard_streams_with_room_for(open.free)) {
                    return 255;
                }
                platform::reset_descriptor_shortages();
                if (open.open()) {
                    return 254;
                }
                const bool noted =
                    platform::descriptor_shortages() == open.noted &&
                    platform::last_descriptor_shortage() == (open.noted > 0 ? EMFILE : 0);
                return noted ? 0 : 253;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
    }
}

} // namespace
