#pragma once

// Plotter definitions built in the test program as in a plug-in module: the
// program's module state names a module file in a driver installation, the
// English resource library is the plug-in's, and the process-wide state the
// definition touches starts afresh for each test.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/host/host_faults.h"
#include "platform/host/ht_plotter_definition.h"
#include "platform/mfc/afx_module_state.h"
#include "platform/mfc/cdialog.h"
#include "platform/win/libraries.h"
#include "platform/win/message_boxes.h"
#include "platform/win/os_version.h"
#include "platform/win/version_info.h"
#include "plotter_model/media_database_check.h"
#include "plotter_model/mfcdll1_app.h"
#include "plotter_model/raster_plotter_class_factory.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/driver_installation.h"
#include "tests/support/plotter_model/plugin_files.h"
#include "tests/support/plotter_model/selected_language_build.h"

class DefinitionTest : public testing::Test {
  protected:
    DefinitionTest() : installation(plugin_folder() / "rstdvex10_10Res.dll") {}

    void SetUp() override {
        AfxGetStaticModuleState()->m_hCurrentInstanceHandle = installation.module();
        theApp.m_hResourceDll = LoadLibraryW(english_resource_library().c_str());
        ASSERT_NE(theApp.m_hResourceDll, nullptr);
        platform::clear_message_boxes();
        g_db_warning_shown = 0;
        live_objects = host_allocator::live_objects();
    }

    void TearDown() override {
        host_allocator::reset_faults();
        host_faults::reset();
        EXPECT_EQ(host_allocator::live_objects(), live_objects) << "host objects leaked";
        FreeLibrary(theApp.m_hResourceDll);
        theApp.m_hResourceDll = nullptr;
        AfxGetStaticModuleState()->m_hCurrentInstanceHandle = nullptr;
        platform::clear_message_boxes();
        platform::set_os_version(2, 6, 1);
        platform::set_os_version_fails(false);
        platform::reset_version_info();
        platform::set_dialog_answer(IDOK);
        select_language_build(language_builds::english);
        g_db_warning_shown = 0;
    }

    // A definition made by the plug-in's factory, owned by the caller as
    // the host owns it.
    std::unique_ptr<HT_Plotter_Definition> make_definition() const {
        return std::unique_ptr<HT_Plotter_Definition>(factory.HD_Create_Plotter_Definition({}));
    }

    // The boxes shown since the last call.
    std::size_t new_boxes() {
        const std::size_t shown = platform::message_boxes().size() - boxes_seen;
        boxes_seen = platform::message_boxes().size();
        return shown;
    }

    plotter_fixture::DriverInstallation installation;
    const HT_RASTER_Plotter_Class_Factory factory;
    std::size_t live_objects = 0;
    std::size_t boxes_seen = 0;
};
