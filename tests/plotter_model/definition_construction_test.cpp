/*
 * Checks that the class factory builds a complete raster plotter definition with its capabilities,
 * configuration, shoebox and meta capabilities. When any object it allocates cannot be made,
 * building stops with an HT_Error naming where and what failed, or with null when the definition's
 * own memory is missing. After every failure the count of live host objects must equal the
 * fixture's baseline, so nothing made before the failure is left behind.
 */
#include <string>

#include "plotter_model/rasterplcaps.h"
#include "plotter_model/rasterplcfg.h"
#include "plotter_model/rasterpldef.h"
#include "tests/support/plotter_model/definition_fixture.h"

namespace {

class DefinitionConstructionTest : public DefinitionTest {};

TEST_F(DefinitionConstructionTest, TheFactoryMakesAWholeRasterDefinition) {
    const auto definition = make_definition();
    ASSERT_NE(dynamic_cast<HT_RASTER_Plotter_Definition*>(definition.get()), nullptr);
    EXPECT_NE(dynamic_cast<HT_RASTER_Plotter_Capabilities*>(definition->get_plotter_capabilities()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<HT_RASTER_Plotter_Configuration*>(definition->get_plotter_configuration()),
        nullptr);
    ASSERT_NE(definition->get_shoebox(), nullptr);
    ASSERT_NE(definition->get_shoebox()->get_cad_shoebox(), nullptr);
    EXPECT_EQ(definition->get_shoebox()->get_cad_shoebox()->get_text(), u"c:\\");
    EXPECT_NE(definition->get_meta_capabilities(), nullptr);

    // Only when the definition object itself can't be allocated does the factory give null instead
    // of throwing.
    host_allocator::fail_allocations_of("HT_RASTER_Plotter_Definition");
    EXPECT_EQ(make_definition(), nullptr) << "no memory for the definition itself";
}

TEST_F(DefinitionConstructionTest, AnObjectNotMadeStopsTheDefinitionAndLeavesNothingBehind) {
    struct Case {
        const char* failing_type;
        std::u16string location;
        std::u16string detail;
    };
    const std::u16string source = u".\\rasterpldef";
    const std::u16string meta = u"HT_RASTER_Plotter_Definition::initMetaCaps";
    // The three objects made inside initMetaCaps share one detail. Every other failure names the
    // member that was being made.
    const Case cases[] = {
        {"HT_RASTER_Plotter_Class_Factory", source, u"m_cf"},
        {"HT_Meta_Capabilities", meta, u"pmeta_pmodel_pfamily"},
        {"HT_Model", meta, u"pmeta_pmodel_pfamily"},
        {"HT_Family", meta, u"pmeta_pmodel_pfamily"},
        {"PM_Object", source, u"pm_object"},
        {"PM_Iterator", source, u"pIter"},
        {"HT_RASTER_Plotter_Capabilities", source, u"plotter_caps"},
        {"HT_RASTER_Plotter_Configuration", source, u"plotter_config"},
        {"HT_CAD_Shoebox", source, u"cad_shoebox"},
        {"HT_Shoebox", source, u"shoebox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing_type);
        host_allocator::fail_allocations_of(c.failing_type);
        try {
            make_definition();
            ADD_FAILURE() << "the definition was made";
        } catch (const HT_Error& error) {
            EXPECT_EQ(error.get_message_id(), 100u);
            EXPECT_EQ(error.get_location(), c.location);
            EXPECT_EQ(error.get_detail(), c.detail);
            // Every error carries the same revision text and the resource library's handle as its
            // module.
            EXPECT_EQ(error.get_revision(), u"$Workfile: rasterpldef $ $Revision: 24 $");
            EXPECT_EQ(error.get_module(), theApp.m_hResourceDll);
        }
        // Faults are cleared before counting, so the count reflects only what the failed build
        // left.
        host_allocator::reset_faults();
        EXPECT_EQ(host_allocator::live_objects(), live_objects);
    }
}

TEST_F(DefinitionConstructionTest, FailingEachAllocationInTurnThrowsOrGivesNullAndLeaksNothing) {
    int failures = 0;
    // Pass n fails allocation n. The loop ends at the first pass whose failing allocation is never
    // reached, so every allocation the build makes has been failed once.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        host_allocator::fail_nth_allocation(n);
        std::unique_ptr<HT_Plotter_Definition> definition;
        try {
            definition = make_definition();
            if (definition == nullptr) {
                // Null is allowed only when the first allocation fails, the definition itself. Any
                // later failure must throw.
                EXPECT_EQ(n, 1) << "only the definition's own memory gives null";
                ++failures;
            }
        } catch (const HT_Exception& error) {
            EXPECT_EQ(error.get_message_id(), 100u);
            EXPECT_FALSE(error.get_detail().empty());
            ++failures;
        }
        host_allocator::reset_faults();
        const bool made = definition != nullptr;
        // A made definition is destroyed before counting, so a successful build must also return
        // to the baseline.
        definition.reset();
        EXPECT_EQ(host_allocator::live_objects(), live_objects);
        if (made) {
            break;
        }
        ASSERT_LT(n, 500) << "the definition is never made";
    }
    // More than twenty failed passes show the build makes at least that many allocations.
    EXPECT_GT(failures, 20);
}

} // namespace
