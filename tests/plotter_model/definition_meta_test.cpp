/*
 * Checks the meta capabilities a definition builds from the driver's module, its version resource,
 * its description file and its resource library. These give the driver path, the company line, the
 * operating system and translation texts, and the model's and family's descriptors and infos. It
 * also checks how that building fails. Unusable driver data throws an HT_Error with message 103
 * from initMetaCaps naming what failed. A reader's exception passes on with the method added to
 * its trace while there is room, and a missing module gives message 100.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/host/pm_object.h"
#include "plotter_model/rasterpldef.h"
#include "tests/support/plotter_model/definition_fixture.h"
#include "tests/support/plotter_model/description_writer.h"

namespace {

namespace fs = std::filesystem;
using description_fixture::description_text;
using description_fixture::driver_node;
using description_fixture::Node;

const std::u16string init_meta_caps = u"HT_RASTER_Plotter_Definition::initMetaCaps";
const std::u16string revision = u"$Workfile: rasterpldef $ $Revision: 24 $";

class MetaInformationTest : public DefinitionTest {};

TEST_F(MetaInformationTest, DescribesTheDriverItsModelAndItsFamily) {
    const auto definition = make_definition();
    const HT_Meta_Capabilities* meta = definition->get_meta_capabilities();
    ASSERT_NE(meta, nullptr);
    // The driver path is the full path of the module the fixture installed.
    EXPECT_EQ(meta->get_driver_path(), test_support::wide_path(installation.module_path()));
    EXPECT_EQ(meta->get_company_text(), u" by Brevik Inc.");
    EXPECT_EQ(meta->get_numeric_item(), 0);

    const HT_Model* model = meta->get_model();
    ASSERT_NE(model, nullptr);
    // The OS text joins platform, major and minor version with commas, here the default 2, 6, 1.
    EXPECT_EQ(model->get_os_text(), u"2,6,1");
    // Each translation is written in hexadecimal without leading zeros, joined by commas, so
    // 0x04B00409 gives 4B00409.
    EXPECT_EQ(model->get_locale_text(), u"4B00409");
    EXPECT_TRUE(model->get_flag());
    EXPECT_EQ(model->get_pairs(),
              (std::vector<std::pair<int, int>>{{5, 3}, {5, 4}, {5, 7}, {5, 8}}));
    EXPECT_EQ(model->get_descriptor(), u"Tessaplot TK2200");
    EXPECT_EQ(model->get_info(), u"TK2200 raster");
    for (int item = 0; item < HT_Model::numeric_items; ++item) {
        EXPECT_EQ(model->get_numeric_item(item), 0);
    }
    for (int item = 0; item < HT_Model::text_items; ++item) {
        EXPECT_EQ(model->get_text_item(item), u"");
    }

    const HT_Family* family = meta->get_family();
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->get_descriptor(), u"Tessaplot");
    EXPECT_EQ(family->get_info(), u"Brevik printers");
    EXPECT_EQ(family->get_numeric_item(), 0);
}

TEST_F(MetaInformationTest, TakesTheOperatingSystemAndEveryTranslationAsTheyAre) {
    // Values are taken as configured with no check. Minor version 10 appears as 10, and both
    // translations are listed in their order.
    platform::set_os_version(1, 4, 10);
    platform::set_version_translations({{0x0409, 0x04B0}, {0x0411, 0x04E4}});
    const auto definition = make_definition();
    const HT_Model* model = definition->get_meta_capabilities()->get_model();
    EXPECT_EQ(model->get_os_text(), u"1,4,10");
    EXPECT_EQ(model->get_locale_text(), u"4B00409,4E40411");
}

TEST_F(MetaInformationTest, WithoutAResourceLibraryTheCompanyLineIsEmpty) {
    // With no resource library there is no company message to load, and the line is empty rather
    // than an error.
    FreeLibrary(theApp.m_hResourceDll);
    theApp.m_hResourceDll = nullptr;
    const auto definition = make_definition();
    EXPECT_EQ(definition->get_meta_capabilities()->get_company_text(), u"");
}

TEST_F(MetaInformationTest, TheCompanyTextFillsItsOneNameAndTakesTheRestAsItStands) {
    FreeLibrary(theApp.m_hResourceDll);
    // This library's company message holds format marks besides the company insert. Only that one
    // insert is filled, and %d, %n and %s stay as written.
    theApp.m_hResourceDll = LoadLibraryW(test_support::wide_path(RSTDV_HOSTILE_MESSAGES).c_str());
    ASSERT_NE(theApp.m_hResourceDll, nullptr);
    const auto definition = make_definition();
    EXPECT_EQ(definition->get_meta_capabilities()->get_company_text(), u"%d% %nBrevik Inc. and %s");
}

// The failure of building a definition, as the host would see it.
struct Failure {
    std::uint32_t message_id = 0;
    std::u16string location;
    std::u16string detail;
    std::u16string revision;
};

class MetaFailureTest : public DefinitionTest {
  protected:
    // Returns the fields of the HT_Error the build throws. A build that succeeds records a test
    // failure and returns an empty Failure.
    Failure failure_of_definition() {
        try {
            make_definition();
        } catch (const HT_Error& error) {
            return {error.get_message_id(), error.get_location(), error.get_detail(),
                    error.get_revision()};
        }
        ADD_FAILURE() << "the definition was made";
        return {};
    }
};

TEST_F(MetaFailureTest, DriverDataThatIsMissingOrUnusableStopsTheDefinition) {
    struct Case {
        const char* name;
        std::function<void(const plotter_fixture::DriverInstallation&)> damage;
        std::u16string detail;
    };
    // Turns description nodes into a step that writes them as the installation's description file.
    const auto description = [](std::vector<Node> nodes) {
        return [text = description_text(nodes)](const auto& installation) {
            installation.write_description(text);
        };
    };
    // A node of kind 3 at the driver's name fails like no driver node at all. Faults in the
    // version resource fail on driverlocale rather than on the description.
    const Case cases[] = {
        {"no description file",
         [](const auto& installation) { fs::remove(installation.description_path()); },
         u"DRC File"},
        {"no driver node", description({{"\\DPIA_directory", std::nullopt, {}}}), u"node_name"},
        {"no driver directory at all", description({{"\\Elsewhere\\x", std::nullopt, {}}}),
         u"node_name"},
        {"a node of kind 3",
         description({{"\\DPIA_directory\\TK2200", 3, {{"descriptor", "a|b"}, {"info", "c|d"}}}}),
         u"node_name"},
        {"no info",
         description({{"\\DPIA_directory\\TK2200", std::nullopt, {{"descriptor", "a|b"}}}}),
         u"descriptor"},
        {"an empty descriptor", description({driver_node("TK2200", "", "c|d")}), u"descriptor"},
        {"a descriptor without its bar", description({driver_node("TK2200", "ab", "c|d")}),
         u"descriptor"},
        {"an info without its bar", description({driver_node("TK2200", "a|b", "cd")}),
         u"descriptor"},
        {"no version resource", [](const auto&) { platform::set_version_info_missing(true); },
         u"driverlocale"},
        {"no translations to read", [](const auto&) { platform::set_version_query_fails(true); },
         u"driverlocale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own installation made current, so the damage done in one case doesn't
        // reach the next.
        const plotter_fixture::DriverInstallation own(plugin_folder() / "rstdvex10_10Res.dll");
        AfxGetStaticModuleState()->m_hCurrentInstanceHandle = own.module();
        c.damage(own);
        // The release log records which objects are freed during the failed build.
        host_allocator::start_release_log();
        const Failure failure = failure_of_definition();
        EXPECT_EQ(failure.message_id, 103u);
        EXPECT_EQ(failure.location, init_meta_caps);
        EXPECT_EQ(failure.detail, c.detail);
        EXPECT_EQ(failure.revision, revision);
        const auto released = host_allocator::take_release_log();
        // Failures on the description file or the version resource come before any PM_Object
        // reader is made, so none is released. Node and descriptor failures come after the reader
        // exists.
        if (c.detail != u"node_name" && c.detail != u"descriptor") {
            EXPECT_EQ(std::count(released.begin(), released.end(), "PM_Object"), 0)
                << "the reader was not made";
        }
        platform::reset_version_info();
    }
}

TEST_F(MetaFailureTest, TheFirstTranslationIsReadWhateverNodeFollows) {
    // Only the first driver node is read, so the following kind-3 node, which fails when it is the
    // only one, does no harm. The part of the descriptor after the bar goes to the model, so f1|m1
    // gives m1.
    installation.write_description(description_text(
        {driver_node("First", "f1|m1", "f2|m2"), {"\\DPIA_directory\\Second", 3, {}}}));
    const auto definition = make_definition();
    EXPECT_EQ(definition->get_meta_capabilities()->get_model()->get_descriptor(), u"m1");
}

TEST_F(MetaFailureTest, AReadersFailureGetsTheMethodLabelWhileTheTraceHasRoom) {
    // A line that is no property makes the reader throw an HT_Exception pointer. The definition
    // passes it on after adding its own label to the trace.
    installation.write_description("[\\DPIA_directory\\TK2200]\nthis line is no property\n");
    try {
        make_definition();
        ADD_FAILURE() << "the definition was made";
    } catch (HT_Exception* exception) {
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->get_trace_count(), 1);
        EXPECT_EQ(exception->get_trace_entry(0), init_meta_caps);
        delete exception;
    }

    // By these counts the trace holds 32 entries at most. With 31 before, initMetaCaps becomes
    // entry 32; with 32 before, it is not added and the last entry stays host.
    for (const int entries_before : {5, 31, 32}) {
        SCOPED_TRACE(entries_before);
        // Made with host_new because the same pointer is caught below and deleted by the test.
        HT_Exception* prepared = host_new<HT_Error>(nullptr, 7u, u"PM_Object::load", u"", u"");
        for (int entry = 0; entry < entries_before; ++entry) {
            prepared->add_trace(u"host");
        }
        host_faults::throw_once_from("PM_Object::load", std::make_exception_ptr(prepared));
        try {
            make_definition();
            ADD_FAILURE() << "the definition was made";
        } catch (HT_Exception* exception) {
            EXPECT_EQ(exception, prepared) << "the same exception passes on";
            // For example, 5 entries before give 6, and 32 before stay 32.
            const int expected = std::min(entries_before + 1, HT_Exception::max_trace_entries);
            EXPECT_EQ(exception->get_trace_count(), expected);
            EXPECT_EQ(exception->get_trace_entry(expected - 1),
                      entries_before < 32 ? init_meta_caps : u"host");
            delete exception;
        }
    }
}

TEST_F(MetaFailureTest, WithoutItsModuleTheDriverPathCannotBeHad) {
    // Without a module handle the driver path can't be read. This fails with message 100 at the
    // source file, not 103 from initMetaCaps.
    AfxGetStaticModuleState()->m_hCurrentInstanceHandle = nullptr;
    const Failure failure = failure_of_definition();
    EXPECT_EQ(failure.message_id, 100u);
    EXPECT_EQ(failure.location, u".\\rasterpldef");
    EXPECT_EQ(failure.detail, u"procmodule");
}

TEST_F(MetaInformationTest, ReadsTheModulePathWhateverItsLength) {
    const auto definition = make_definition();
    auto* raster = dynamic_cast<HT_RASTER_Plotter_Definition*>(definition.get());
    ASSERT_NE(raster, nullptr);
    const test_support::TempFolder folder;
    // Lengths on either side of 64 and 128, and one much longer, check that the path is read whole
    // whatever its length.
    for (const std::size_t length : {63u, 64u, 65u, 127u, 128u, 300u}) {
        SCOPED_TRACE(length);
        // Folders of at most 100 characters, then a file name that makes up the length.
        fs::path path = folder.path() / std::to_string(length);
        // Adds 100-character folders while one more would still leave more than 8 characters for
        // the file name after its slash. At most 108 characters then remain for the name.
        while (path.string().size() + 1 + 100 + 8 < length) {
            path /= std::string(100, 'd');
        }
        fs::create_directories(path);
        // rest counts the name after the slash. rest - 4 letters plus .hdi make exactly rest, so
        // the whole path is length characters long.
        const std::size_t rest = length - path.string().size() - 1;
        path /= std::string(rest - 4, 'm') + ".hdi";
        ASSERT_EQ(path.string().size(), length);
        fs::copy_file(plugin_folder() / "rstdvex10_10Res.dll", path);
        const HMODULE module = LoadLibraryW(test_support::wide_path(path).c_str());
        ASSERT_NE(module, nullptr);
        AfxGetStaticModuleState()->m_hCurrentInstanceHandle = module;

        // The text starts non-empty, to show that the path replaces it rather than being added to
        // it.
        HT_String text(u"left over");
        EXPECT_TRUE(raster->getDriverPathName(text));
        EXPECT_EQ(text.str(), test_support::wide_path(path));
        FreeLibrary(module);
    }
    int no_module = 0;
    // The address of a local int is the handle of no module, so the call fails and leaves the text
    // empty.
    AfxGetStaticModuleState()->m_hCurrentInstanceHandle = reinterpret_cast<HMODULE>(&no_module);
    HT_String text(u"left over");
    EXPECT_FALSE(raster->getDriverPathName(text)) << "a handle of no module";
    EXPECT_TRUE(text.is_empty());
}

} // namespace
