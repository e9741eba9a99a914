// The colour mode list per colour-depth code and the colour modes the
// selected priority entry offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/list_builder_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace list_fixture;
using dialog_driver::DialogDriver;

// Each test builds a fresh BuilderHarness and reads the colour mode list back through color_modes,
// against the six media that SetUp installs.
class ColorModeListTest : public ListBuilderTest {
  protected:
    void SetUp() override {
        std::vector<media_db_builder::MediaRecord> media;
        // Each flag combination becomes its own medium with id 800 plus the flags (for example 1|8
        // gives 809), so the ids never collide and color_modes can pick a medium from its flags
        // alone.
        for (const std::uint32_t flags : {1u | 8u, 1u, 8u, 2u | 16u, 2u, 16u}) {
            media.push_back(with_entries(medium(static_cast<std::uint16_t>(800 + flags), "M"),
                                         {entry(2, flags)}));
        }
        install(database_of(media));
    }

    // Sets the depth before the run, fills the media list, selects the medium for these flags,
    // then fills the colour mode list and records what the dialog shows.
    ShownList color_modes(BuilderHarness& dialog, std::int32_t depth, std::uint32_t flags) {
        dialog.m_color_depth = depth;
        ShownList listed;
        run(
            dialog,
            [&](BuilderHarness& d) {
                d.FillMediaTypeList(d.NotInstalledMessage());
                d.m_clip_id = static_cast<std::int32_t>(800 + flags);
                // Uses the same 2 that each medium's single entry was built with in SetUp.
                d.m_clip_opt_mode = 2;
                listed.result = d.FillColorModeList(d.NotInstalledMessage());
            },
            [&](DialogDriver& driver) {
                look_at(driver, IDC_COLOR_MODE, IDC_COLOR_MODE_LABEL, listed);
            });
        // A filled or empty list must both come about without any message box.
        EXPECT_TRUE(platform::message_boxes().empty());
        return listed;
    }
};

TEST_F(ColorModeListTest, ModesPerDepthAndFlags) {
    struct Case {
        std::int32_t depth;
        std::uint32_t flags;
        std::vector<std::u16string> names;
        std::vector<LPARAM> modes;
    };
    // For example, depth 4 with flags 1|8 lists Color then Color (CAD) with data 0 and 1, while a
    // negative depth with those colour flags lists nothing.
    for (const Case& c : {
             Case{4, 1 | 8, {u"Color", u"Color (CAD)"}, {0, 1}},
             Case{256, 8, {u"Color (CAD)"}, {1}},
             Case{4, 2 | 16, {}, {}},
             Case{-4, 2 | 16, {u"Monochrome", u"Monochrome (BK ink)"}, {1, 0}},
             Case{-256, 16, {u"Monochrome (BK ink)"}, {0}},
             Case{-4, 1 | 8, {}, {}},
             Case{-2, 2 | 16, {}, {}},
         }) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", flags " << c.flags);
        BuilderHarness dialog;
        dialog.m_color_mode = 1;
        const ShownList listed = color_modes(dialog, c.depth, c.flags);
        EXPECT_EQ(listed.names, c.names);
        EXPECT_EQ(listed.data, c.modes);
        // The fill returns the number of modes listed, or -1 when none are listed.
        EXPECT_EQ(listed.result, c.names.empty() ? -1 : static_cast<std::int32_t>(c.names.size()));
        EXPECT_EQ(listed.enabled, !c.names.empty());
        EXPECT_EQ(listed.label_enabled, !c.names.empty());
    }
}

TEST_F(ColorModeListTest, StoredModeIsKeptWhereItsIndexCarriesTheStoredChoice) {
    struct Case {
        std::int32_t depth;
        std::int32_t mode;
        std::int32_t selected;
        std::int32_t keep;
    };
    for (const Case& c : {Case{4, 1, 1, 0}, Case{4, 0, 0, 0}, Case{4, 1, 0, 1}, Case{-4, 1, 0, 0},
                          Case{-4, 0, 1, 0}, Case{-4, 0, 0, 1}, Case{-4, 2, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.depth << ", " << c.mode << ", " << c.selected);
        BuilderHarness dialog;
        dialog.m_color_mode = c.mode;
        // Both selections get the same value, so the case holds whether the depth is colour or
        // grey.
        dialog.m_selected_color = c.selected;
        dialog.m_selected_mono = c.selected;
        // Flags matched to the depth's sign, so the list always holds both modes.
        color_modes(dialog, c.depth, c.depth > 0 ? (1 | 8) : (2 | 16));
        EXPECT_EQ(dialog.m_keep_color_mode, c.keep);
    }
}

} // namespace
