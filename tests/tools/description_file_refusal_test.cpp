// A language build whose description file the host cannot take is refused
// with one line that names the file and says why (hostsim::BuildLoadRefused),
// whether the load of the build finds it, the host's reader of the
// definition (which throws by pointer) or the capability loader; the module
// is unloaded and the machine's code page given back.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "platform/code_page.h"
#include "platform/host/host_faults.h"
#include "platform/host/ht_exception.h"
#include "platform/host/ht_object.h"
#include "platform/win/libraries.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/command_line.h"
#include "tools/hostsim/language_build_plugin.h"

namespace {

namespace fs = std::filesystem;

class DescriptionFileRefusal : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"rstdvex10_10.hdi", "rstdvex10_10Res.dll", "rstdvex10_10.DRC"}) {
            fs::copy_file(fs::path(RSTDV_PLUGIN_DIR) / name, folder_.path() / name);
        }
        m_live_objects = host_allocator::live_objects();
        m_code_page = GetACP();
    }
    void TearDown() override {
        host_faults::reset();
        EXPECT_EQ(host_allocator::live_objects(), m_live_objects) << "host objects leaked";
        EXPECT_EQ(GetACP(), m_code_page);
    }

    fs::path description() const { return folder_.path() / "rstdvex10_10.DRC"; }
    // The line that refuses the build's description file for the reason.
    std::string refusal(const std::string& reason) const {
        return "cannot load the build's description file " + command_line::quoted(description()) +
               ": " + reason;
    }
    // Replaces the first occurrence of the text in the description file.
    void replace_in_description(const std::string& text, const std::string& by) const {
        std::string contents = test_support::read_file(description().string());
        const std::size_t found = contents.find(text);
        ASSERT_NE(found, std::string::npos) << text;
        contents.replace(found, text.size(), by);
        test_support::write_file(description().string(), contents);
    }

    test_support::TempFolder folder_;

  private:
    std::size_t m_live_objects = 0;
    unsigned m_code_page = 0;
};

TEST_F(DescriptionFileRefusal, AFileThatDoesNotParseRefusesTheLoadOfTheBuild) {
    test_support::write_cut_copy((fs::path(RSTDV_PLUGIN_DIR) / "rstdvex10_10.DRC").string(),
                                 description().string(), 120);
    platform::clear_library_events();
    try {
        const hostsim::LanguageBuildPlugin plugin(folder_.path(), language_builds::english);
        ADD_FAILURE() << "the build was loaded";
    } catch (const hostsim::BuildLoadRefused& refused) {
        EXPECT_EQ(refused.what(), refusal("line 4: node header without ']'"));
    }
    const auto& events = platform::library_events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, platform::LibraryEvent::Kind::freed) << "the module is unloaded";
    EXPECT_EQ(events.back().references_left, 0);
}

// A description file that lists no media sizes leaves the plot no paper,
// and one cut before or inside its first entry the driver without its own
// data: each is refused as damaged when the build is loaded, an empty one
// too, instead of failing later in the driver.
TEST_F(DescriptionFileRefusal, AFileCutBeforeItsMediaSizesRefusesTheLoadOfTheBuild) {
    const std::string whole = test_support::read_file(description().string());
    const std::size_t first_entry = whole.find("\n[") + 1;
    const std::size_t second_line = whole.find('\n') + 1;
    const struct {
        const char* what;
        std::size_t length;
    } cuts[] = {
        {"empty", 0},
        {"cut inside its first line", second_line - 2},
        {"cut before its first entry", first_entry},
        {"cut inside its first entry", whole.find("\ninfo", first_entry) + 1},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        test_support::write_file(description().string(), whole.substr(0, cut.length));
        try {
            const hostsim::LanguageBuildPlugin plugin(folder_.path(), language_builds::english);
            ADD_FAILURE() << "the build was loaded";
        } catch (const hostsim::BuildLoadRefused& refused) {
            EXPECT_EQ(refused.what(), refusal("it lists no media sizes (cut short or damaged)"));
        }
    }
}

// The reader of the definition throws an exception by pointer, which the
// catcher deletes: it becomes the refusal with its detail, and none at all
// (the host had no memory to make one) a want of memory. Through run, the
// refusal stays one.
TEST_F(DescriptionFileRefusal, TheReadersExceptionByPointerBecomesTheRefusal) {
    const hostsim::LanguageBuildPlugin plugin(folder_.path(), language_builds::english);
    host_faults::throw_once_from(
        "PM_Object::load",
        std::make_exception_ptr(static_cast<HT_Exception*>(host_new<HT_Error>(
            nullptr, 103, u"PM_Object::load", u"line 9: property given twice", u""))));
    try {
        plugin.run([&] { plugin.make_definition(); });
        ADD_FAILURE() << "a definition was made";
    } catch (const hostsim::BuildLoadRefused& refused) {
        EXPECT_EQ(refused.what(), refusal("line 9: property given twice"));
    }
    host_faults::throw_once_from("PM_Object::load",
                                 std::make_exception_ptr(static_cast<HT_Exception*>(nullptr)));
    EXPECT_THROW(plugin.make_definition(), std::bad_alloc);
    EXPECT_TRUE(plugin.make_definition()) << "a whole file still makes definitions";
}

// The factory makes the definition and its capability loader of the host's
// memory alone: one it does not make is a want of memory, which hostsim and
// the plot name as such, not a build without a definition.
TEST_F(DescriptionFileRefusal, NoMemoryForTheDefinitionOrItsLoaderIsAWantOfMemory) {
    const hostsim::LanguageBuildPlugin plugin(folder_.path(), language_builds::english);
    for (const char* type : {"HT_RASTER_Plotter_Definition", "RASTER_DRC_Caps_Loader"}) {
        SCOPED_TRACE(type);
        host_allocator::fail_allocations_of(type);
        EXPECT_THROW(plugin.make_definition(), std::bad_alloc);
        host_allocator::reset_faults();
    }
    EXPECT_TRUE(plugin.make_definition());
}

TEST_F(DescriptionFileRefusal, ACapabilityThatDoesNotReadRefusesTheDefinition) {
    replace_in_description("width = 841\n", "width = wide\n");
    const hostsim::LanguageBuildPlugin plugin(folder_.path(), language_builds::english);
    try {
        plugin.run([&] { plugin.make_definition(); });
        ADD_FAILURE() << "a definition was made";
    } catch (const hostsim::BuildLoadRefused& refused) {
        EXPECT_EQ(refused.what(),
                  refusal("a media size or a resolution-colour-memory entry in it does not read"));
    }
}

} // namespace
