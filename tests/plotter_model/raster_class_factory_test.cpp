/*
 * Tests HT_RASTER_Plotter_Class_Factory in two groups. The first checks that each of its three
 * creators returns an object of the expected dynamic type, returns null when the host allocator
 * refuses that object's memory, and passes a constructor's exception on while freeing the object's
 * memory last. The second builds a host definition around a driver path and runs the factory's
 * caps loader on it. That definition uses either the plug-in file from plugin_folder or a path in
 * an empty temporary folder, and the tests check what a load writes into the I/O capabilities.
 * Allocator faults are process-wide, so TearDown clears them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/host/ht_plotter_definition.h"
#include "plotter_model/raster_drc_caps_loader.h"
#include "plotter_model/raster_plotter_class_factory.h"
#include "plotter_model/rasterplcaps.h"
#include "plotter_model/rasterplcfg.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

class RasterClassFactoryTest : public testing::Test {
  protected:
    void TearDown() override { host_allocator::reset_faults(); }
    const HT_RASTER_Plotter_Class_Factory factory;
};

// Pairs each factory call with the type name that host_allocator can be told to refuse, and a
// dynamic type check for its result.
struct Creator {
    const char* name;
    const char* allocated_type;
    std::function<HT_Object*(const HT_Plotter_Class_Factory&)> create;
    std::function<bool(HT_Object*)> is_expected_type;
};

template <class T> bool is(HT_Object* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

// Casting every result to HT_Object lets one unique_ptr<HT_Object> own and delete it, whatever the
// factory method returns.
const Creator creators[] = {
    {"caps loader", "RASTER_DRC_Caps_Loader",
     [](const HT_Plotter_Class_Factory& f) {
         return dynamic_cast<HT_Object*>(f.HD_Create_Caps_Loader({}));
     },
     is<RASTER_DRC_Caps_Loader>},
    {"capabilities", "HT_RASTER_Plotter_Capabilities",
     [](const HT_Plotter_Class_Factory& f) {
         return dynamic_cast<HT_Object*>(f.HD_Create_Plotter_Capabilities(u"a", nullptr, u""));
     },
     is<HT_RASTER_Plotter_Capabilities>},
    {"configuration", "HT_RASTER_Plotter_Configuration",
     [](const HT_Plotter_Class_Factory& f) {
         return dynamic_cast<HT_Object*>(
             f.HD_Create_Plotter_Configuration(nullptr, nullptr, nullptr));
     },
     is<HT_RASTER_Plotter_Configuration>},
};

TEST_F(RasterClassFactoryTest, CreatorsMakeThePlugInsObjects) {
    for (const Creator& creator : creators) {
        const std::unique_ptr<HT_Object> object(creator.create(factory));
        EXPECT_TRUE(creator.is_expected_type(object.get())) << creator.name;
    }
}

TEST_F(RasterClassFactoryTest, CreatorsGiveNullWhenTheAllocatorGivesNothing) {
    for (const Creator& creator : creators) {
        // An unchanged live-object count after a refused allocation shows the creator leaves
        // nothing allocated behind.
        const std::size_t live = host_allocator::live_objects();
        host_allocator::fail_allocations_of(creator.allocated_type);
        EXPECT_EQ(creator.create(factory), nullptr) << creator.name;
        host_allocator::reset_faults();
        EXPECT_EQ(host_allocator::live_objects(), live) << creator.name;
    }
}

TEST_F(RasterClassFactoryTest, CreatorsPassAConstructorsExceptionOnUnchanged) {
    // Refusing a part made inside the container constructor, rather than the container itself,
    // makes the constructor throw instead of giving null.
    const std::pair<const char*, const char*> failures[] = {
        {"capabilities", "HT_Raster_Capabilities"}, {"configuration", "HT_Pen_Configuration"}};
    for (const auto& failure : failures) {
        const char* const name = failure.first;
        const char* const failing_part = failure.second;
        // Dereferencing find_if's result relies on both names in failures being names in creators.
        const Creator& creator =
            *std::find_if(std::begin(creators), std::end(creators),
                          [&](const Creator& c) { return c.name == std::string(name); });
        const std::size_t live = host_allocator::live_objects();
        host_allocator::start_release_log();
        host_allocator::fail_allocations_of(failing_part);
        try {
            creator.create(factory);
            ADD_FAILURE() << name << " did not throw";
        } catch (const HT_Error& error) {
            // Message 100 with an empty trace shows the exception reached the test without the
            // factory adding a trace entry.
            EXPECT_EQ(error.get_message_id(), 100u);
            EXPECT_EQ(error.get_trace_count(), 0);
        }
        host_allocator::reset_faults();
        EXPECT_EQ(host_allocator::live_objects(), live) << name;
        // The release log lists freed types in order, so the container's own type at the end means
        // its parts were freed before it.
        EXPECT_EQ(host_allocator::take_release_log().back(), creator.allocated_type)
            << "the memory of the object goes last";
    }
}

// A host's definition held by a counted reference, as the host holds it,
// whose driver is the module at the path.
HT_Smart_Pointer<HT_Plotter_Definition>
definition_of_driver(const std::u16string& driver_path, HT_Plotter_Capabilities* capabilities) {
    // A local factory suffices for the meta capabilities; the definition comes from host_new so
    // the counted reference can hold it as the host would.
    const HT_RASTER_Plotter_Class_Factory factory;
    HT_Smart_Pointer<HT_Plotter_Definition> definition(
        host_new<HT_Std_Plotter_Definition>(HT_Smart_Pointer<HT_Error_Handler>()));
    HT_Meta_Capabilities* meta = factory.HD_Create_Meta_Capabilities();
    meta->set_driver_path(driver_path);
    definition->set_meta_capabilities(meta);
    definition->set_plotter_capabilities(capabilities);
    return definition;
}

bool load(const HT_Plotter_Class_Factory& factory,
          const HT_Smart_Pointer<HT_Plotter_Definition>& definition) {
    // The loader is created with an empty argument and freed on return whatever Load answers.
    const std::unique_ptr<HT_Caps_Loader> loader(factory.HD_Create_Caps_Loader({}));
    return loader->Load(definition, HT_Caps_Loader::Load_All);
}

TEST_F(RasterClassFactoryTest, SuccessfulLoadTellsTheIoCapabilitiesFiveFour) {
    // This plug-in file yields one I/O feature pair {5, 4}, 52 media sizes and 5
    // resolution/colour/memory entries.
    const auto definition =
        definition_of_driver(test_support::wide_path(plugin_folder() / "rstdvex10_10.hdi"),
                             factory.HD_Create_Plotter_Capabilities(nullptr, nullptr, nullptr));
    ASSERT_TRUE(load(factory, definition));
    const HT_Plotter_Capabilities* capabilities = definition->get_plotter_capabilities();
    EXPECT_EQ(capabilities->get_io_capabilities()->get_features(),
              (std::vector<std::pair<int, int>>{{5, 4}}));
    EXPECT_EQ(capabilities->get_media_capabilities()->get_media_sizes().size(), 52u);
    EXPECT_EQ(capabilities->get_res_color_mem_capabilities()->get_entries().size(), 5u);
}

TEST_F(RasterClassFactoryTest, FailedLoadLeavesTheIoCapabilitiesAlone) {
    // The temporary folder starts empty, so the driver path names no file and the load fails.
    const test_support::TempFolder folder;
    const auto definition =
        definition_of_driver(test_support::wide_path(folder.path() / "rstdvex10_10.hdi"),
                             factory.HD_Create_Plotter_Capabilities(nullptr, nullptr, nullptr));
    EXPECT_FALSE(load(factory, definition));
    EXPECT_TRUE(
        definition->get_plotter_capabilities()->get_io_capabilities()->get_features().empty());
}

TEST_F(RasterClassFactoryTest, LoadCopesWithCapabilitiesWithoutIoPart) {
    // HT_Std_Plotter_Capabilities has no I/O part, so a load that succeeds here shows the loader
    // checks for a null I/O part before writing features.
    const auto definition =
        definition_of_driver(test_support::wide_path(plugin_folder() / "rstdvex10_10.hdi"),
                             host_new<HT_Std_Plotter_Capabilities>());
    EXPECT_TRUE(load(factory, definition));
    EXPECT_EQ(definition->get_plotter_capabilities()->get_io_capabilities(), nullptr);
}

} // namespace
