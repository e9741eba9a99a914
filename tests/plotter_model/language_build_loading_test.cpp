/*
 * Loads each language build's plug-in module through platform::LoadedPlugin and checks how it
 * behaves. It must load beside its resource library without a message box and free that library
 * once on unload. It must export the expected symbols and leave the print status template to the
 * resource library. It must make definitions from its own files, and be refused with the build's
 * missing-library box when the library cannot be found. SetUp clears the recorded message boxes
 * and library events, and TearDown checks that the host allocator's live object count is back to
 * its start, so every test must release what it creates. EnglishModulePathTest reuses the fixture
 * for the English build alone to probe how the resource library's path is derived from the
 * module's path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/ht_object.h"
#include "platform/plugin_loader.h"
#include "platform/win/dialog_template.h"
#include "platform/win/libraries.h"
#include "platform/win/message_boxes.h"
#include "resources/builds/resource_library_dialogs.h"
#include "resources/tables/dialog_templates.h"
#include "shared/language_tables.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"
#include "tools/hostsim/language_build_plugin.h"

namespace {

using platform::LibraryEvent;
using test_support::wide_path;
namespace fs = std::filesystem;

class LanguageBuildLoadingTest : public testing::TestWithParam<const LanguageBuild*> {
  protected:
    void SetUp() override {
        platform::clear_message_boxes();
        platform::clear_library_events();
        // Taken before the test runs, so TearDown catches any host object the test leaves alive.
        m_live_objects = host_allocator::live_objects();
    }
    void TearDown() override {
        platform::clear_message_boxes();
        EXPECT_EQ(host_allocator::live_objects(), m_live_objects);
    }

    const LanguageBuild& build() const { return *GetParam(); }
    fs::path module_file() const { return plugin_folder() / (plugin_stem(build()) + ".hdi"); }
    fs::path resource_file() const { return plugin_folder() / (plugin_stem(build()) + "Res.dll"); }

    // The events of the library at the path, in order.
    static std::vector<LibraryEvent> events_of(const fs::path& path) {
        std::vector<LibraryEvent> found;
        for (const LibraryEvent& event : platform::library_events()) {
            // Events of other libraries are skipped; paths are compared as wide strings.
            if (event.path == wide_path(path)) {
                found.push_back(event);
            }
        }
        return found;
    }

    // A load that must be refused with the build's box alone.
    void expect_refused_with_the_builds_box(const fs::path& module) {
        const platform::LoadedPlugin plugin(wide_path(module));
        EXPECT_FALSE(plugin);
        // Exactly one box: of class_library kind, with the build's own missing-library text and
        // MB_OK buttons.
        ASSERT_EQ(platform::message_boxes().size(), 1u);
        const platform::MessageBoxRecord& box = platform::message_boxes()[0];
        EXPECT_EQ(box.kind, platform::MessageBoxRecord::Kind::class_library);
        EXPECT_EQ(box.text, build().dll_not_found_text);
        EXPECT_EQ(box.type, MB_OK);
        // The record was cleared in SetUp, so any loaded event fails: a refused attempt may not
        // have loaded any recorded library, even briefly.
        for (const LibraryEvent& event : platform::library_events()) {
            EXPECT_NE(event.kind, LibraryEvent::Kind::loaded) << "nothing stays loaded";
        }
    }

  private:
    std::size_t m_live_objects = 0;
};

TEST_P(LanguageBuildLoadingTest, LoadsSilentlyBesideItsResourceLibraryAndFreesItOnce) {
    platform::LoadedPlugin plugin(wide_path(module_file()));
    ASSERT_TRUE(plugin);
    EXPECT_TRUE(platform::message_boxes().empty());
    const auto loaded = events_of(resource_file());
    // Loading the plug-in loads the resource library exactly once.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].kind, LibraryEvent::Kind::loaded);

    plugin.unload();
    const auto all = events_of(resource_file());
    // After unload there are exactly two events for the resource library, the second a free with
    // no references left, so the library was loaded once and freed once.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].kind, LibraryEvent::Kind::freed);
    EXPECT_EQ(all[1].references_left, 0);
}

TEST_P(LanguageBuildLoadingTest, ExportsTheFactoryTheCapabilityLoaderAndTheDefinitionOverrides) {
    const platform::LoadedPlugin plugin(wide_path(module_file()));
    ASSERT_TRUE(plugin);
    // Looked up by mangled name, so a change to any signature shows up as a missing symbol.
    const char* exports[] = {
        "_ZN31HT_RASTER_Plotter_Class_FactoryC1Ev",
        "_ZN31HT_RASTER_Plotter_Class_FactoryD1Ev",
        "_ZNK31HT_RASTER_Plotter_Class_Factory21HD_Create_Caps_LoaderE16HT_Smart_PointerI16HT_"
        "Error_HandlerE",
        "_ZNK31HT_RASTER_Plotter_Class_Factory30HD_Create_Plotter_CapabilitiesEPKDsS1_S1_",
        "_ZNK31HT_RASTER_Plotter_Class_Factory31HD_Create_Plotter_ConfigurationEPKDsS1_S1_",
        "_ZN22RASTER_DRC_Caps_LoaderC1E16HT_Smart_PointerI16HT_Error_HandlerE",
        "_ZN22RASTER_DRC_Caps_LoaderC1Ev",
        "_ZN22RASTER_DRC_Caps_Loader4LoadE16HT_Smart_PointerI21HT_Plotter_DefinitionEN14HT_Caps_"
        "Loader11Load_PolicyE",
        "_ZNK31HT_RASTER_Plotter_Class_Factory28HD_Create_Plotter_DefinitionE16HT_Smart_"
        "PointerI16HT_"
        "Error_HandlerE",
        "_ZN28HT_RASTER_Plotter_Definition26Custom_Config_UI_AvailableEv",
        "_ZN28HT_RASTER_Plotter_Definition15CustomConfigureEP6HWND__",
        "_ZN28HT_RASTER_Plotter_Definition25get_driver_hints_helpfileER9HT_StringS1_",
        "_ZNK28HT_RASTER_Plotter_Definition22get_true_device_colorsE16HT_Smart_PointerI10HT_"
        "PaletteE",
    };
    for (const char* name : exports) {
        EXPECT_NE(plugin.symbol(name), nullptr) << name;
    }
    EXPECT_EQ(plugin.symbol("_Z19get_resource_modulev"), nullptr) << "internals stay inside";
}

TEST_P(LanguageBuildLoadingTest, OnlyTheResourceLibraryServesTheStatusWindow) {
    const platform::LoadedPlugin plugin(wide_path(module_file()));
    ASSERT_TRUE(plugin);
    // The test loads the resource library itself, apart from the plug-in's own load, and frees it
    // at the end.
    const HMODULE resources = LoadLibraryW(wide_path(resource_file()).c_str());
    ASSERT_NE(resources, nullptr);
    const DialogTemplate* status = platform::find_dialog_template(resources, IDD_PRINT_STATUS);
    ASSERT_NE(status, nullptr);
    // The caption must match the template in the build's own dialog table.
    EXPECT_STREQ(status->caption, build().dialogs->find(IDD_PRINT_STATUS)->caption)
        << "the build's own template";
    // The first template of the build's dialog table must not be in the resource library, and the
    // plug-in module itself must not hold the print status template.
    EXPECT_EQ(platform::find_dialog_template(resources, build().dialogs->templates[0].id), nullptr)
        << "the plug-in's dialogs stay the plug-in's";
    EXPECT_EQ(platform::find_dialog_template(plugin.module(), IDD_PRINT_STATUS), nullptr);
    FreeLibrary(resources);
}

TEST_P(LanguageBuildLoadingTest, MakesDefinitionsFromItsOwnFiles) {
    const hostsim::LanguageBuildPlugin plugin(plugin_folder(), build());
    // Two definitions in a row, so the message box check after the loop shows that the missing
    // database is reported once in all, not once per definition.
    for (int definitions = 0; definitions < 2; ++definitions) {
        const std::unique_ptr<HT_Plotter_Definition> definition(
            plugin.factory().HD_Create_Plotter_Definition({}));
        ASSERT_NE(definition, nullptr);
        const HT_Meta_Capabilities* meta = definition->get_meta_capabilities();
        EXPECT_EQ(meta->get_driver_path(), wide_path(module_file()));
        EXPECT_EQ(meta->get_model()->get_descriptor(), u"Tessaplot TK2200");
        EXPECT_EQ(meta->get_version_text(), u"1.231.23") << "no printer-driver folder here";
        HT_String file;
        HT_String topic;
        EXPECT_TRUE(definition->get_driver_hints_helpfile(file, topic));
        // The help file name carries the build's letter.
        EXPECT_EQ(file.str(), u"drv_hq4" + std::u16string(1, build().letter) + u".chm");
    }
    ASSERT_EQ(platform::message_boxes().size(), 1u) << "the missing database is told once";
    EXPECT_EQ(platform::message_boxes()[0].caption, build().tables->texts.caption_printing_failed);
}

TEST_P(LanguageBuildLoadingTest, WithoutItsResourceLibraryIsRefusedWithTheBuildsBox) {
    // The temporary folder receives only the module, so the resource library is missing beside it;
    // exactly one load attempt for it is recorded, and it is refused.
    const test_support::TempFolder folder;
    const fs::path module = folder.path() / module_file().filename();
    fs::copy_file(module_file(), module);
    expect_refused_with_the_builds_box(module);
    const auto attempts = events_of(folder.path() / resource_file().filename());
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].kind, LibraryEvent::Kind::load_refused);
}

INSTANTIATE_TEST_SUITE_P(AllBuilds, LanguageBuildLoadingTest,
                         testing::ValuesIn(language_builds::all()),
                         [](const auto& info) { return std::string(1, info.param->letter); });

class EnglishModulePathTest : public LanguageBuildLoadingTest {};

// The module is named plugin, with no dot, inside a folder a.b. The library is expected at
// aRes.dll in the parent folder, which is what cutting the whole path at its last '.' and
// appending Res.dll gives.
TEST_P(EnglishModulePathTest, FolderWithADotAndAFileWithoutOne) {
    const test_support::TempFolder folder;
    fs::create_directory(folder.path() / "a.b");
    fs::copy_file(module_file(), folder.path() / "a.b" / "plugin");
    fs::copy_file(resource_file(), folder.path() / "aRes.dll");
    const platform::LoadedPlugin plugin(wide_path(folder.path() / "a.b" / "plugin"));
    EXPECT_TRUE(plugin);
    EXPECT_TRUE(platform::message_boxes().empty());
    EXPECT_EQ(events_of(folder.path() / "aRes.dll").size(), 1u);
}

TEST_P(EnglishModulePathTest, PathWithoutAnyDotIsRefused) {
    const test_support::TempFolder folder;
    // A dot in the temporary path would give the cut a place to land, so the test would no longer
    // cover a path without any dot.
    if (folder.path().string().find('.') != std::string::npos) {
        GTEST_SKIP() << "the temporary folder has a '.' in its path";
    }
    fs::copy_file(module_file(), folder.path() / "plugin");
    expect_refused_with_the_builds_box(folder.path() / "plugin");
}

TEST_P(EnglishModulePathTest, PathLongerThanTheBufferIsRefused) {
    const test_support::TempFolder folder;
    fs::path deep = folder.path();
    // Adds 60-character folders until the path is at least 300 characters; both files are copied
    // there, so the refusal comes from the length alone.
    while (deep.string().size() < 300) {
        deep /= std::string(60, 'd');
    }
    fs::create_directories(deep);
    fs::copy_file(module_file(), deep / module_file().filename());
    fs::copy_file(resource_file(), deep / resource_file().filename());
    expect_refused_with_the_builds_box(deep / module_file().filename());
}

// Runs for the English build only, named "e".
INSTANTIATE_TEST_SUITE_P(English, EnglishModulePathTest, testing::Values(&language_builds::english),
                         [](const auto&) { return std::string("e"); });

} // namespace
