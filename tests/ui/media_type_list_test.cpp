// The media type list: which media the model and paper source offer, under
// which names, and whether the stored choice is still there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "shared/clip_id.h"
#include "tests/ui/list_builder_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace list_fixture;
using dialog_driver::DialogDriver;
using media_db_builder::MediaRecord;
using media_db_fixture::long_name;

// A medium id above 0x8000, listed on paper source 0 next to the low ids.
constexpr std::uint16_t high_id = 0x8001;

// Nine visible media; of them 101, 500, 0x8001 and 503 are what paper
// source 0 lists.
media_db_builder::Database media_database() {
    MediaRecord not_selectable = medium(501, "Not selectable");
    not_selectable.flags = 0x10;
    // This medium has no English name but a French one, so only the French build lists it.
    MediaRecord french_only = medium(504, "");
    french_only.names[1] = "Support G";
    MediaRecord hidden = medium(506, "Hidden");
    hidden.status = 1;
    // Ten records in all. The builder's expected result of 9 counts all of them except the one
    // with status 1.
    return database_of({
        medium(101, "Database name of a known medium"),
        medium(500, "Medium B"),
        not_selectable,
        medium(502, "Manual feed", source_3),
        medium(high_id, "High id"),
        medium(503, long_name()),
        french_only,
        medium(505, "Roll and cut sheets", 0x1002),
        hidden,
        medium(507, "No paper source", 0),
    });
}

class MediaTypeListTest : public ListBuilderTest {
  protected:
    // Every model's file gets this database before each test.
    void SetUp() override { install(media_database()); }

    ShownList list_media(BuilderHarness& dialog) {
        ShownList listed;
        // Escape ends the dialog with IDCANCEL after the look. Any message box would mean the
        // builder failed.
        EXPECT_EQ(run(
                      dialog,
                      [&](BuilderHarness& d) {
                          listed.result = d.FillMediaTypeList(d.NotInstalledMessage());
                      },
                      [&](DialogDriver& driver) {
                          look_at(driver, IDC_MEDIA_TYPE, IDC_MEDIA_TYPE_LABEL, listed);
                      }),
                  IDCANCEL);
        EXPECT_TRUE(platform::message_boxes().empty());
        return listed;
    }
};

TEST_F(MediaTypeListTest, ModelAndPaperSourceChooseTheMedia) {
    struct Case {
        std::int32_t device;
        std::int32_t source;
        std::vector<LPARAM> ids;
    };
    const std::vector<LPARAM> source_0_media = {101, 500, high_id, 503};
    for (const Case& c : {
             // Source 0 lists the same four media on models 0 to 2. Source 3 lists 502 on models 0
             // and 1 but nothing on model 2. Sources 4 and -1 list nothing.
             Case{0, 0, source_0_media},
             Case{1, 0, source_0_media},
             Case{2, 0, source_0_media},
             Case{0, 1, {505}},
             Case{1, 2, {505}},
             Case{2, 1, {505}},
             Case{1, 3, {502}},
             Case{0, 3, {502}},
             Case{2, 2, {}},
             Case{2, 3, {}},
             Case{0, 4, {}},
             Case{1, -1, {}},
         }) {
        SCOPED_TRACE(testing::Message() << "model " << c.device << ", source " << c.source);
        BuilderHarness dialog;
        dialog.m_device_id = c.device;
        dialog.m_media_source = c.source;
        // 77 is in none of the lists. When nothing is listed, the stored choice is expected to be
        // reset to 0.
        dialog.m_clip_id = 77;
        const ShownList listed = list_media(dialog);
        EXPECT_EQ(listed.data, c.ids);
        EXPECT_EQ(listed.enabled, !c.ids.empty());
        EXPECT_EQ(listed.label_enabled, !c.ids.empty());
        // The result counts the database's visible media, 9 here, whatever the source lists. It is
        // -1 when the list is empty.
        EXPECT_EQ(listed.result, c.ids.empty() ? -1 : 9) << "the visible media, not those listed";
        if (c.ids.empty()) {
            EXPECT_EQ(dialog.m_clip_id, 0) << "no medium chosen";
        }
    }
}

TEST_F(MediaTypeListTest, KnownMediaTakeTheBuildsNamesOthersTheDatabasesBounded) {
    BuilderHarness english;
    // Medium 101 shows the build's own name, not the database's. 503 is expected as long_name()
    // converted from UTF-8.
    EXPECT_EQ(list_media(english).names,
              (std::vector<std::u16string>{u"Plain Paper 64 g/m2", u"Medium B", u"High id",
                                           platform::from_utf8(long_name())}));

    select_language_build(language_builds::french);
    BuilderHarness french;
    EXPECT_EQ(list_media(french).names,
              (std::vector<std::u16string>{u"Papier ordinaire 64 g/m2", u"Support G"}))
        << "media without a French name are left out";

    select_language_build(language_builds::japanese);
    BuilderHarness japanese;
    EXPECT_EQ(list_media(japanese).names, std::vector<std::u16string>{u"普通紙 64 g/m2"});
}

// The stored index is looked up in source 0's list {101, 500, high_id, 503}.
TEST_F(MediaTypeListTest, StoredChoiceIsKeptWhereItsIndexStillHoldsItsMedium) {
    struct Case {
        std::int32_t paper_kind;
        std::int32_t clip_id;
        std::int32_t keep;
    };
    // m_keep_paper_kind ends 0 where that index holds the stored medium, and 1 otherwise. Index 2
    // holds high_id, not 500, and 7 and 0 with -1 do not match. 500 + 0x10000 still matches at
    // index 1.
    for (const Case& c : {
             Case{2, clip_id_setting(high_id), 0},
             Case{1, 500, 0},
             Case{1, 500 + 0x10000, 0},
             Case{2, 500, 1},
             Case{7, 503, 1},
             Case{0, -1, 1},
         }) {
        SCOPED_TRACE(testing::Message() << c.paper_kind << ", " << c.clip_id);
        BuilderHarness dialog;
        dialog.m_paper_kind = c.paper_kind;
        dialog.m_clip_id = c.clip_id;
        list_media(dialog);
        EXPECT_EQ(dialog.m_keep_paper_kind, c.keep);
    }
}

} // namespace
