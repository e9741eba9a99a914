/*
 * Checks that resource_library_path cuts the module path at its last '.', wherever that dot falls,
 * and appends "Res.dll". It refuses a path with no dot, and one whose cut part names no folder.
 */
#include <gtest/gtest.h>

#include "plotter_model/resource_library_path.h"

namespace {

TEST(ResourceLibraryPathTest, CutsAtTheLastDotOfTheWholePath) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"C:\\drv\\rstdvex10_10.hdi", u"C:\\drv\\rstdvex10_10Res.dll"},
        {u"/opt/drv/rstdvjx10_10.hdi", u"/opt/drv/rstdvjx10_10Res.dll"},
        {u"C:\\x.y\\z.hdi", u"C:\\x.y\\zRes.dll"},
        {u"C:\\a.b\\plugin", u"C:\\aRes.dll"},
        {u"/opt/v1.2/drv/plugin", u"/opt/v1Res.dll"},
        {u"/opt/drv/plugin.tar.hdi", u"/opt/drv/plugin.tarRes.dll"},
    };
    for (const auto& [module, library] : cases) {
        EXPECT_EQ(resource_library_path(module), library);
    }
}

TEST(ResourceLibraryPathTest, RefusesANameWithoutFolder) {
    // Without any '.' the whole path is cut away: "Res.dll" alone would be
    // searched for in the system's folders.
    EXPECT_EQ(resource_library_path(u"C:\\drv\\plugin"), std::nullopt);
    EXPECT_EQ(resource_library_path(u"/opt/drv/plugin"), std::nullopt);
    // This path has a dot but no folder before it, so the cut "plugin" would also be searched for
    // in the system's folders.
    EXPECT_EQ(resource_library_path(u"plugin.hdi"), std::nullopt);
    EXPECT_EQ(resource_library_path(u""), std::nullopt);
}

} // namespace
