// The print priority list per priority mask of the medium, its default entry
// and whether Line Drawing/Text is offered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/list_builder_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace list_fixture;
using dialog_driver::DialogDriver;
using media_db_builder::MediaRecord;

// A medium named after its id, with one flags-1 entry per key, so its priority mask is the OR of
// the keys.
MediaRecord offering(std::uint16_t id, std::vector<std::uint32_t> keys) {
    std::vector<media_db_builder::PriorityEntry> entries;
    for (const std::uint32_t key : keys) {
        entries.push_back(entry(key, 1));
    }
    return with_entries(medium(id, "Medium " + std::to_string(id)), entries);
}

class PrintPriorityListTest : public ListBuilderTest {
  protected:
    void SetUp() override {
        MediaRecord not_selectable = offering(606, {4, 2});
        not_selectable.flags = 0x10;
        // Media 600 to 605 differ only in the keys they offer; 605 offers none.
        install(database_of({offering(600, {4}), offering(601, {2}), offering(602, {4, 2}),
                             offering(603, {2, 8}), offering(604, {8}), offering(605, {}),
                             not_selectable}));
    }

    // Builds the media list, then the priority list for the medium.
    static std::function<void(BuilderHarness&)> priorities_of(std::uint16_t medium,
                                                              std::int32_t& result) {
        // result is captured by reference. The lambda runs only inside the next DoModal, while the
        // caller's variable still exists.
        return [medium, &result](BuilderHarness& d) {
            // The media list is built first because an empty one makes the priority builder return
            // -1 at once. m_clip_id is set after it, so the medium under test is the stored
            // choice.
            d.FillMediaTypeList(d.NotInstalledMessage());
            d.m_clip_id = medium;
            result = d.FillPrintPriorityList(d.NotInstalledMessage());
        };
    }
};

TEST_F(PrintPriorityListTest, EntriesAndDefaultPerPriorityMask) {
    struct Case {
        std::uint16_t medium;
        std::vector<std::u16string> names;
        std::vector<LPARAM> priorities;
        std::int32_t default_index;
        std::int32_t line_text;
    };
    // Key 4 lists Image and key 2 lists Line Drawing/Text, while key 8 adds no entry: 603 shows
    // only key 2's. Medium 602 lists both, with the default at index 1.
    for (const Case& c : {
             Case{600, {u"Image"}, {4}, 0, 0},
             Case{601, {u"Line Drawing/Text"}, {2}, 0, 1},
             Case{602, {u"Image", u"Line Drawing/Text"}, {4, 2}, 1, 1},
             Case{603, {u"Line Drawing/Text"}, {2}, 0, 1},
         }) {
        SCOPED_TRACE(c.medium);
        // Both globals start at -7, so a builder that never writes them fails the checks.
        g_DefaultPriorityIndex = -7;
        g_LineTextPriorityAvailable = -7;
        BuilderHarness dialog;
        std::int32_t result = 0;
        ShownList listed;
        run(dialog, priorities_of(c.medium, result), [&](DialogDriver& driver) {
            look_at(driver, IDC_PRINT_PRIORITY, IDC_PRINT_PRIORITY_LABEL, listed);
        });
        EXPECT_EQ(listed.names, c.names);
        EXPECT_EQ(listed.data, c.priorities);
        EXPECT_TRUE(listed.enabled);
        EXPECT_EQ(result, static_cast<std::int32_t>(c.names.size()));
        EXPECT_EQ(g_DefaultPriorityIndex, c.default_index) << "never an entry that is not there";
        EXPECT_EQ(g_LineTextPriorityAvailable, c.line_text);
    }
}

TEST_F(PrintPriorityListTest, NeitherPriorityLeavesTheListEmptyAndNoEntriesFail) {
    BuilderHarness neither;
    // Medium 604 offers only key 8, so nothing is listed. The list and label are disabled, the
    // result is -1 and m_clip_opt_mode drops from 2 to 0, with no message box.
    neither.m_clip_opt_mode = 2;
    std::int32_t result = 0;
    run(neither, priorities_of(604, result), [](DialogDriver& driver) {
        EXPECT_TRUE(driver.items(IDC_PRINT_PRIORITY).empty());
        EXPECT_FALSE(driver.enabled(IDC_PRINT_PRIORITY));
        EXPECT_FALSE(driver.enabled(IDC_PRINT_PRIORITY_LABEL));
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(neither.m_clip_opt_mode, 0);
    EXPECT_TRUE(platform::message_boxes().empty());

    // 605 has no entries, 606 has flags 0x10, and 9999 is in no record. Each ends the dialog in
    // set-up with result 0 and one box.
    for (const std::uint16_t failing : {605, 606, 9999}) {
        SCOPED_TRACE(failing);
        platform::clear_message_boxes();
        BuilderHarness dialog;
        EXPECT_EQ(run_ending_in_set_up(dialog, priorities_of(failing, result)), IDCANCEL);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(platform::message_boxes().size(), 1u)
            << "no priority entries, not selectable, or not in the database";
    }
}

TEST_F(PrintPriorityListTest, StoredPriorityIsKeptWhereItsIndexStillOffersIt) {
    struct Case {
        std::int32_t picture;
        std::int32_t opt_mode;
        std::int32_t keep;
    };
    // Medium 602 lists key 4 at index 0 and key 2 at index 1. keep ends 0 where the entry at index
    // picture suits m_clip_opt_mode: index 0 with 4 or 6, index 1 with 2. It ends 1 for the other
    // pairs and for index 2, which lies past both entries.
    for (const Case& c : {Case{1, 2, 0}, Case{0, 4, 0}, Case{0, 6, 0}, Case{1, 4, 1}, Case{0, 2, 1},
                          Case{2, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.picture << ", " << c.opt_mode);
        BuilderHarness dialog;
        dialog.m_priority_picture = c.picture;
        dialog.m_clip_opt_mode = c.opt_mode;
        std::int32_t result = 0;
        run(dialog, priorities_of(602, result));
        EXPECT_EQ(dialog.m_keep_priority, c.keep);
    }
}

TEST_F(PrintPriorityListTest, EmptyMediaListListsNoPriorityWithoutAskingTheDatabase) {
    BuilderHarness dialog;
    // Every medium here is made with source_0, so paper source 3 lists none and the media list
    // stays empty. The priority builder then gives -1 with no message box.
    dialog.m_media_source = 3;
    std::int32_t result = 0;
    run(dialog, priorities_of(602, result), [](DialogDriver& driver) {
        EXPECT_FALSE(driver.enabled(IDC_MEDIA_TYPE));
        EXPECT_FALSE(driver.enabled(IDC_PRINT_PRIORITY));
    });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(platform::message_boxes().empty());
}

} // namespace
