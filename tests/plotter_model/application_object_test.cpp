/*
 * Runs the program's application object with its module handle pointed at a library copied into a
 * temporary folder. It checks how InitInstance finds and loads the resource library named after
 * that module, and what it shows when that library is missing. It also checks how ExitInstance
 * frees the library and how the message map is set up. TearDown clears the module handle and
 * returns to the English build, so each test starts alike.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/libraries.h"
#include "platform/win/message_boxes.h"
#include "plotter_model/mfcdll1_app.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"
#include "tests/support/plotter_model/selected_language_build.h"

namespace {

namespace fs = std::filesystem;
using test_support::wide_path;

// Runs the application object of the test program as if the program's
// module were the library at the path.
class ApplicationObjectTest : public testing::Test {
  protected:
    void SetUp() override { platform::clear_message_boxes(); }
    void TearDown() override {
        AfxGetModuleState()->m_hCurrentInstanceHandle = nullptr;
        select_language_build(language_builds::english);
        platform::clear_message_boxes();
    }

    // Loads the library and makes it the current instance handle, so the application object takes
    // it as its own module.
    HMODULE pose_as(const fs::path& path) {
        const HMODULE module = LoadLibraryW(wide_path(path).c_str());
        AfxGetModuleState()->m_hCurrentInstanceHandle = module;
        return module;
    }
};

TEST_F(ApplicationObjectTest, HandsOutTheResourceLibraryItLoadedAndFreesIt) {
    const test_support::TempFolder folder;
    // Any library will do as the module; the resource library must be ours.
    fs::copy_file(plugin_folder() / "rstdvex10_10Res.dll", folder.path() / "plugin.hdi");
    // The resource library sits beside the module, named after the module's stem with Res.dll in
    // place of the extension.
    fs::copy_file(plugin_folder() / "rstdvex10_10Res.dll", folder.path() / "pluginRes.dll");
    const HMODULE module = pose_as(folder.path() / "plugin.hdi");
    ASSERT_NE(module, nullptr);

    ASSERT_TRUE(theApp.InitInstance());
    // Loading a library that is already loaded gives the same handle, so it can be compared with
    // the one InitInstance holds. The extra reference is freed at once.
    const HMODULE resources = LoadLibraryW(wide_path(folder.path() / "pluginRes.dll").c_str());
    EXPECT_EQ(get_resource_module(), resources);
    FreeLibrary(resources);
    EXPECT_TRUE(platform::message_boxes().empty());

    // ExitInstance gives 1 while it has a resource library to free, and 0 on a second call with
    // none left.
    EXPECT_EQ(theApp.ExitInstance(), 1);
    EXPECT_EQ(get_resource_module(), nullptr);
    EXPECT_EQ(theApp.ExitInstance(), 0);
    FreeLibrary(module);
}

TEST_F(ApplicationObjectTest, ShowsTheBuildsTextWhenTheResourceLibraryIsMissing) {
    const test_support::TempFolder folder;
    fs::copy_file(plugin_folder() / "rstdvex10_10Res.dll", folder.path() / "plugin.hdi");
    const HMODULE module = pose_as(folder.path() / "plugin.hdi");
    // With the resource library missing, the box names the selected build's own library file, and
    // InitInstance fails.
    select_language_build(language_builds::japanese);
    EXPECT_FALSE(theApp.InitInstance());
    ASSERT_EQ(platform::message_boxes().size(), 1u);
    EXPECT_EQ(platform::message_boxes()[0].text, u"DLL not found: rstdvjx10Res.dll");
    EXPECT_EQ(theApp.ExitInstance(), 0);
    FreeLibrary(module);
}

TEST_F(ApplicationObjectTest, HasAnEmptyMessageMapOverTheClassLibrarys) {
    // The first entry is the map's end marker, so the map adds no handlers of its own over
    // CWinApp's.
    const AFX_MSGMAP* map = theApp.GetMessageMap();
    EXPECT_EQ(map->lpEntries[0].nMessage, 0u);
    EXPECT_EQ(map->pfnGetBaseMap(), CWinApp::GetThisMessageMap());
}

} // namespace
