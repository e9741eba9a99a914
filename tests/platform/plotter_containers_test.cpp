/*
 * Checks that plotter containers keep their own copies of what their setters and clone are given,
 * while a shoebox's plot job is shared by reference count. It also checks that allocation faults
 * or one-shot refusals make a setter throw or a clone give null. The caps loader tests write
 * plugin.DRC beside a definition's driver path, then check that a load fills the capabilities from
 * it or refuses a file it cannot read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/host/ht_caps_loader.h"
#include "platform/host/ht_plotter_class_factory.h"
#include "tests/support/platform/temp_folder.h"

namespace {

TEST(PlotterContainersTest, SettersKeepCopiesOfTheirParts) {
    HT_Std_Plotter_Capabilities capabilities;
    {
        HT_ResColorMem_Capabilities res_color_mem;
        // One entry, with colour system 2, depth -2 and a single 300x300 resolution; emptying and
        // dropping the source afterwards shows the capabilities hold a copy.
        res_color_mem.set_entries({{2, -2, {{300, 300}}}});
        capabilities.set_res_color_mem_capabilities(&res_color_mem);
        res_color_mem.set_entries({});
    }
    ASSERT_NE(capabilities.get_res_color_mem_capabilities(), nullptr);
    ASSERT_NE(capabilities.get_res_color_mem_capabilities()->get_entry(0), nullptr);
    EXPECT_EQ(capabilities.get_res_color_mem_capabilities()->get_entry(0)->color_system, 2);
    // Only one entry was set, so index 1 gives null, as does the media part, which nothing set.
    EXPECT_EQ(capabilities.get_res_color_mem_capabilities()->get_entry(1), nullptr);
    EXPECT_EQ(capabilities.get_media_capabilities(), nullptr);

    const std::unique_ptr<HT_Plotter_Capabilities> copy(capabilities.clone());
    // Clearing the source after cloning shows the clone owns its own part.
    capabilities.set_res_color_mem_capabilities(nullptr);
    ASSERT_NE(copy->get_res_color_mem_capabilities(), nullptr);
    EXPECT_EQ(copy->get_res_color_mem_capabilities()->get_entries().size(), 1u);
}

TEST(PlotterContainersTest, APartThatCannotBeCopiedThrows) {
    HT_Std_Plotter_Configuration configuration;
    const HT_Custom_Configurations custom;
    // While that type's allocations fail, the setter cannot make its copy and throws HT_Error;
    // after the reset the same call succeeds.
    host_allocator::fail_allocations_of("HT_Custom_Configurations");
    EXPECT_THROW(configuration.set_custom_configuration(&custom), HT_Error);
    host_allocator::reset_faults();
    configuration.set_custom_configuration(&custom);
    // item gives a ClipID entry in the empty set, which the clone carries with -3, while find
    // gives null for DryPage, a name never asked for.
    configuration.get_custom_configuration()->item(u"ClipID").get_custom_data()->set_long_value(-3);
    const std::unique_ptr<HT_Plotter_Configuration> copy(configuration.clone());
    EXPECT_EQ(
        copy->get_custom_configuration()->find(u"ClipID")->get_custom_data()->get_long_value(), -3);
    EXPECT_EQ(copy->get_custom_configuration()->find(u"DryPage"), nullptr);
}

TEST(PlotterContainersTest, ShoeboxCopiesShareThePlotsJob) {
    HT_Shoebox shoebox;
    HT_Smart_Pointer<HT_Plot_Job> job(host_new<HT_Plot_Job>());
    shoebox.set_job(job);
    HT_Std_Plotter_Definition definition({});
    definition.set_shoebox(&shoebox);
    const std::unique_ptr<HT_Shoebox> copy(definition.get_shoebox()->clone());
    EXPECT_EQ(definition.get_shoebox()->get_job(), job.get());
    EXPECT_EQ(copy->get_job(), job.get());
    // The count of 4 matches one reference each for job, shoebox, the definition's copy and the
    // clone.
    EXPECT_EQ(smart_pointer_pool::reference_count(job.get()), 4);
}

TEST(PlotterContainersTest, ContainerClonesCanBeRefusedOnce) {
    const HT_Std_Plotter_Capabilities capabilities;
    const HT_Std_Plotter_Configuration configuration;
    const HT_Meta_Capabilities meta;
    // Each refusal covers only the next clone of that type: the first three clones give null, and
    // the next three succeed and are freed by unique_ptr.
    host_faults::refuse_once("HT_Plotter_Capabilities::clone");
    host_faults::refuse_once("HT_Plotter_Configuration::clone");
    host_faults::refuse_once("HT_Meta_Capabilities::clone");
    EXPECT_EQ(capabilities.clone(), nullptr);
    EXPECT_EQ(configuration.clone(), nullptr);
    EXPECT_EQ(meta.clone(), nullptr);
    EXPECT_NE(std::unique_ptr<HT_Plotter_Capabilities>(capabilities.clone()), nullptr);
    EXPECT_NE(std::unique_ptr<HT_Plotter_Configuration>(configuration.clone()), nullptr);
    EXPECT_NE(std::unique_ptr<HT_Meta_Capabilities>(meta.clone()), nullptr);
}

TEST(PlotterContainersTest, MetaCapabilitiesCopyTheirModelAndFamily) {
    HT_Meta_Capabilities meta;
    HT_Model model;
    model.set_pairs({{5, 3}, {5, 4}});
    model.set_text_item(7, u"ignored");
    meta.set_model(&model);
    // Emptying the model after set_model shows meta kept both pairs; no family was set, so the
    // copy's is null.
    model.set_pairs({});
    const std::unique_ptr<HT_Meta_Capabilities> copy(meta.clone());
    EXPECT_EQ(copy->get_model()->get_pairs().size(), 2u);
    EXPECT_EQ(copy->get_family(), nullptr);
}

// A definition whose driver lies in the folder, with empty capabilities,
// held by a counted reference as the host holds it.
HT_Smart_Pointer<HT_Plotter_Definition> definition_in(const test_support::TempFolder& folder) {
    const HT_Std_Plotter_Class_Factory factory;
    HT_Smart_Pointer<HT_Plotter_Definition> definition(
        factory.HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler>()));
    auto* meta = factory.HD_Create_Meta_Capabilities();
    // The tests write plugin.DRC into this folder beside the named plugin.hdi, and the loader
    // reads it from there.
    meta->set_driver_path(test_support::wide_path(folder.path()) + u"\\plugin.hdi");
    definition->set_meta_capabilities(meta);
    definition->set_plotter_capabilities(factory.HD_Create_Plotter_Capabilities(u"", u"", u""));
    return definition;
}

bool load(const HT_Smart_Pointer<HT_Plotter_Definition>& definition) {
    PM_DRC_Caps_Loader loader;
    return loader.Load(definition, HT_Caps_Loader::Load_All);
}

TEST(CapsLoaderTest, FillsTheCapabilitiesFromTheDescriptionFile) {
    const test_support::TempFolder folder;
    // The unnamed ofstream is destroyed at the end of the statement, which flushes and closes the
    // file before the load reads it.
    std::ofstream(folder.path() / "plugin.DRC")
        << "[\\Media_Sizes\\ISO_A4]\nname = ISO_A4 (210 x 297 mm)\nwidth = 210\nheight = 297\n"
           "[\\Resolution_Color_Memory\\Mono]\ncolor_system = 2\ncolor_depth = -2\n"
           "resolutions = 300x300 600x1200\n"
           "[\\Custom_Capabilities\\RASTER_IE_File_Type]\nvalue = raster\n"
           "[\\Custom_Capabilities\\Device_ID]\n";
    const auto definition = definition_in(folder);
    ASSERT_TRUE(load(definition));
    const HT_Plotter_Capabilities* capabilities = definition->get_plotter_capabilities();
    const HT_Media_Size* a4 = capabilities->get_media_capabilities()->find_media_size(u"ISO_A4");
    ASSERT_NE(a4, nullptr);
    EXPECT_EQ(a4->name, u"ISO_A4 (210 x 297 mm)");
    EXPECT_EQ(a4->height_mm, 297);
    const auto* descriptions = capabilities->get_media_capabilities()->get_media_descriptions();
    ASSERT_NE(descriptions, nullptr);
    ASSERT_NE(descriptions->find(a4->name), nullptr);
    EXPECT_EQ(descriptions->find(a4->name)->units(), HT_Media_Description::millimetres);
    const HT_ResColorMem_Entry* entry =
        capabilities->get_res_color_mem_capabilities()->get_entry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->color_depth, -2);
    ASSERT_EQ(entry->resolutions.size(), 2u);
    // The line resolutions = 300x300 600x1200 gives two entries, the second with x 600 and y 1200.
    EXPECT_EQ(entry->resolutions[1].y, 1200.0f);
    const HT_Custom_Capabilities* custom = capabilities->get_custom_capabilities();
    EXPECT_EQ(custom->find(u"RASTER_IE_File_Type")->text, u"raster");
    // Device_ID has no keys yet still makes an entry; ClipID has no section, so find gives null.
    EXPECT_NE(custom->find(u"Device_ID"), nullptr);
    EXPECT_EQ(custom->find(u"ClipID"), nullptr);
}

TEST(CapsLoaderTest, RefusesWhatItCannotReadAndChangesNothing) {
    const test_support::TempFolder folder;
    const auto definition = definition_in(folder);
    // No plugin.DRC exists yet, so this load fails.
    EXPECT_FALSE(load(definition));
    // In turn: a colour system that is not a number, a resolution without its second size, a media
    // size without a height, and text with no section.
    const char* broken_files[] = {
        "[\\Resolution_Color_Memory\\Mono]\ncolor_system = two\ncolor_depth = -2\nresolutions = "
        "300x300\n",
        "[\\Resolution_Color_Memory\\Mono]\ncolor_system = 2\ncolor_depth = -2\nresolutions = "
        "300\n",
        "[\\Media_Sizes\\ISO_A4]\nname = ISO_A4\nwidth = 210\n",
        "not a description file\n",
    };
    for (const char* text : broken_files) {
        std::ofstream(folder.path() / "plugin.DRC") << text;
        EXPECT_FALSE(load(definition)) << text;
        // Each refusal leaves the resolution, colour and memory part unset.
        EXPECT_EQ(definition->get_plotter_capabilities()->get_res_color_mem_capabilities(),
                  nullptr);
    }
    // An empty definition pointer is refused.
    EXPECT_FALSE(load(HT_Smart_Pointer<HT_Plotter_Definition>()));
}

} // namespace
