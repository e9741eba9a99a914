/*
 * Checks that starting a page writes one container file and one table file into the device's temp
 * folder for each page table kind, and that each file matches what the media database and the
 * colour library give for the page's medium and print mode. The reference helper fetches the
 * expected container from a database image and extracts the named table from it. expect_tables
 * then compares each kind's .dat and .tbl files against that reference. The tests cover colour
 * settings choosing tables, files being replaced page by page, a table that cannot be extracted,
 * non-ASCII folder names and folders that others can reach.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "colour/table_extract.h"
#include "media_database/media_database_open.h"
#include "platform/text/utf.h"
#include "tests/device/page_start_fixture.h"
#include "tests/support/media_database/page_table_kinds.h"
#include "tests/support/platform/file_contents.h"
#include "tools/format_writers/colour_tables/table_container_builder.h"

namespace {

using namespace page_start_fixture;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using media_db_fixture::page_table_kinds;
using media_db_fixture::PageTableKind;

// Reads the whole file through the test support helper and copies its characters into bytes, so it
// compares directly with the Reference fields.
Bytes file_bytes(const fs::path& path) {
    const std::string bytes = test_support::read_file(path.string());
    return Bytes(bytes.begin(), bytes.end());
}

// What the media database and the colour library give for the medium and
// print mode: the container of the kind, and the named table in it.
struct Reference {
    Bytes container;
    Bytes table;
};

// Fetches the kind's container for the medium and key, and with a null name stops there with the
// table left empty. Extraction runs twice: first with a null data pointer so the call fills in
// only the size, then into a buffer of that size. Each call must return 1. A failure is recorded
// with the table name but does not stop the test, so the other kinds are still checked.
Reference reference(const fs::path& database, std::uint16_t medium, const MediaModeKey& key,
                    const PageTableKind& kind, const char* name) {
    const MediaDatabaseOpening opening = open_media_database_at(database.string());
    EXPECT_TRUE(opening.ok());
    Reference found;
    found.container = media_db_fixture::fetch_page_table(kind, opening.image.get(), medium, key);
    if (name == nullptr) {
        return found;
    }
    // Views the fetched container bytes in place, with the size narrowed to 32 bits for the colour
    // library.
    const TableBuffer container{static_cast<std::uint32_t>(found.container.size()),
                                found.container.data()};
    TableBuffer table{0, nullptr};
    EXPECT_EQ(hbc2_extract_table(&container, &table, name), 1) << name;
    found.table.resize(table.size);
    // The second call copies into this buffer, which was resized to the size reported by the first
    // call.
    table.data = found.table.data();
    EXPECT_EQ(hbc2_extract_table(&container, &table, name), 1) << name;
    return found;
}

class ColourTablePreparationTest : public PageStartTest {
  protected:
    // Every kind's container file holds what the database gives for the
    // page's print mode (no file where it gives none), and its table file
    // the named table (no file where the name is null).
    void expect_tables(const std::array<const char*, 7>& names, std::uint16_t medium,
                       const MediaModeKey& key) const {
        // Slot k of names belongs to the k-th entry of page_table_kinds, so each names array must
        // follow that order.
        for (std::size_t k = 0; k < page_table_kinds.size(); ++k) {
            SCOPED_TRACE(page_table_kinds[k].name);
            const Reference expected =
                reference(database_path(2100), medium, key, page_table_kinds[k], names[k]);
            // An empty container means the device must write no .dat file at all for that kind,
            // not an empty file.
            if (expected.container.empty()) {
                EXPECT_FALSE(fs::exists(temp_file(page_table_kinds[k].name, "dat")));
            } else {
                EXPECT_EQ(file_bytes(temp_file(page_table_kinds[k].name, "dat")),
                          expected.container);
            }
            // A null name means no table is expected, so the .tbl file must be absent.
            if (names[k] == nullptr) {
                EXPECT_FALSE(fs::exists(temp_file(page_table_kinds[k].name, "tbl")));
            } else {
                EXPECT_EQ(file_bytes(temp_file(page_table_kinds[k].name, "tbl")), expected.table);
            }
        }
    }
};

TEST_F(ColourTablePreparationTest, EachTableFileHoldsTheTableThatTheColourSettingsName) {
    // Each case picks a capability entry and two custom settings, and lists the seven expected
    // table names in page_table_kinds order. Only the 1-bit case has a null first name.
    struct Case {
        const char* name;
        int entry;
        std::int32_t selected; // SelectedColor on colour entries, SelectedMono on the others
        std::int32_t color_match_row;
        std::array<const char*, 7> tables;
    };
    // ColorMatch rows: Perceptual, Colorimetric, Saturation, None.
    const Case cases[] = {
        {"saturation",
         colour_rgb,
         0,
         2,
         {"h_srgb_sat", "x_08", "x_std", "x_std", "x_std", "x_std", "x_std"}},
        {"perceptual",
         colour_256,
         0,
         0,
         {"h_srgb_per", "x_08", "x_std", "x_std", "x_std", "x_std", "x_std"}},
        {"colorimetric",
         colour_rgb,
         0,
         1,
         {"h_srgb_col", "x_08", "x_std", "x_std", "x_std", "x_std", "x_std"}},
        {"no matching",
         colour_rgb,
         0,
         3,
         {"h_through", "x_08", "x_std", "x_std", "x_std", "x_std", "x_std"}},
        {"colour CAD",
         colour_256,
         1,
         2,
         {"h_cad", "x_08", "x_cad", "x_cad", "x_std", "x_std", "x_std"}},
        {"black ink",
         grey_rgb,
         0,
         2,
         {"h_black", "x_08", "x_black", "x_black", "x_std", "x_std", "x_std"}},
        {"monochrome",
         grey_256,
         1,
         2,
         {"h_mono", "x_08", "x_mono", "x_std", "x_std", "x_std", "x_std"}},
        {"1-bit", monochrome, 1, 2, {nullptr, "x_08", "x_std", "x_std", "x_std", "x_std", "x_std"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two colour entries take their choice from SelectedColor, while the grey and
        // monochrome entries take it from SelectedMono.
        const bool colour = c.entry == colour_rgb || c.entry == colour_256;
        DeviceRun run(page_plot(c.entry, 1)
                          .custom_item(colour ? u"SelectedColor" : u"SelectedMono", c.selected)
                          .custom_item(u"ColorMatch", c.color_match_row));
        start_page(run);
        ASSERT_EQ(run.access().job_ok(), 1);
        // Every case prints on the plain medium with the same print mode key, so only the settings
        // differ between cases.
        expect_tables(c.tables, plain_medium, MediaModeKey{2, 2, 1});
        // Seven tables are kept when the first kind has a table, and six when its name is null.
        EXPECT_EQ(run.access().page_tables().count(), c.tables[0] ? 7u : 6u);
    }
}

TEST_F(ColourTablePreparationTest, EachPagePreparesItsOwnTables) {
    // Stale files of every kind, as an earlier plot may have left them.
    fs::create_directory(temp_folder());
    // Gives the folder owner-only permissions, since the last test shows that a folder others can
    // reach is refused.
    fs::permissions(temp_folder(), fs::perms::owner_all, fs::perm_options::replace);
    // Writes "stale" into every .dat and .tbl file, so any file the device fails to rewrite or
    // remove breaks the comparison.
    for (const PageTableKind& kind : page_table_kinds) {
        for (const char* extension : {"dat", "tbl"}) {
            test_support::write_file(temp_file(kind.name, extension).string(), "stale");
        }
    }
    DeviceRun run(page_plot(colour_rgb, 1).custom_item(u"SelectedColor", 0));
    start_page(run);
    ASSERT_EQ(run.access().job_ok(), 1);
    EXPECT_TRUE(run.access().page_tables().has(Colour_Table_Kind::ed));
    // Without a ColorMatch item the first table is h_srgb_col, the same table as ColorMatch row 1
    // in the previous test.
    expect_tables({"h_srgb_col", "x_08", "x_std", "x_std", "x_std", "x_std", "x_std"}, plain_medium,
                  MediaModeKey{2, 2, 1});

    // The photo medium's best quality in print mode 2 has no ed table.
    RasterDriverTestAccess access = run.access();
    // These fields are changed between pages through the access object, and the next page start
    // reads them.
    access.setting(CustomKey::ClipID) = photo_medium;
    access.setting(CustomKey::PrintQuality) = 1;
    access.setting(CustomKey::ClipRes) = 8;
    start_next_page(run);
    ASSERT_EQ(access.job_ok(), 1);
    // A kind with no table produces no message box; the page still succeeds.
    EXPECT_TRUE(page_boxes().empty());
    EXPECT_FALSE(access.page_tables().has(Colour_Table_Kind::ed));
    EXPECT_EQ(access.page_tables().count(), 6u);
    // The stale ed files written at setup must be deleted, not left behind for page end.
    EXPECT_FALSE(fs::exists(temp_file("ed", "dat")));
    EXPECT_FALSE(fs::exists(temp_file("ed", "tbl")));
    expect_tables({"h_srgb_col", "x_08", "x_std", "x_std", nullptr, "x_std", "x_std"}, photo_medium,
                  MediaModeKey{2, 8, 16});

    // A page whose first table cannot be extracted keeps none for page end,
    // and the earlier page's table of that kind is gone.
    media_db_builder::Database database = sample(2100);
    // Replaces the first entry of table 3 with a container that holds only h_other, so the table
    // named by the settings cannot be extracted.
    database.main.tables[3].entries[0] = media_db_builder::TableEntry::plain(
        colour_tables::build_table_container({{"h_other", {1, 2, 3}, {}, {}}}));
    // Installs the spoilt database under 2100, the number the device and the reference helper both
    // read.
    install(2100, database);
    access.setting(CustomKey::ClipID) = plain_medium;
    access.setting(CustomKey::PrintQuality) = 0;
    access.setting(CustomKey::ClipRes) = 2;
    start_next_page(run);
    EXPECT_EQ(access.job_ok(), 0);
    EXPECT_EQ(access.page_tables().count(), 0u);
    // The csc1 table file from the earlier page is removed rather than kept.
    EXPECT_FALSE(fs::exists(temp_file("csc1", "tbl")));
}

// A folder whose name mixes non-ASCII characters and spaces must still become the device's temp
// path and receive every kind's table file.
TEST_F(ColourTablePreparationTest, AFolderNamedInAnyScriptWorks) {
    use_temp_folder(root.path() / "\u4E34\u65F6 \u0422\u0435\u043C\u043F \uD55C");
    DeviceRun run(page_plot(colour_rgb, 1));
    start_page(run);
    ASSERT_EQ(run.access().job_ok(), 1);
    // The device keeps the path as UTF-16 and appends a trailing backslash.
    EXPECT_EQ(run.access().temp_path(), test_support::wide_path(temp_folder()) + u"\\");
    EXPECT_EQ(run.access().page_tables().count(), 7u);
    for (const PageTableKind& kind : page_table_kinds) {
        EXPECT_TRUE(fs::exists(temp_file(kind.name, "tbl"))) << kind.name;
    }
}

// Both a symbolic link to another folder and a folder writable by everyone must fail the page with
// the driver error box.
TEST_F(ColourTablePreparationTest, AFolderOthersCanReachIsRefused) {
    const fs::path elsewhere = root.path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, root.path() / "link");
    fs::create_directory(root.path() / "open");
    // Mode 0777 lets group and others write, and the call must succeed or the case would test
    // nothing.
    ASSERT_EQ(chmod((root.path() / "open").c_str(), 0777), 0);
    for (const char* folder : {"link", "open"}) {
        SCOPED_TRACE(folder);
        use_temp_folder(root.path() / folder);
        DeviceRun run(page_plot(colour_rgb, 1));
        start_page(run);
        EXPECT_EQ(run.access().job_ok(), 0);
        ASSERT_EQ(page_boxes().size(), 1u);
        EXPECT_EQ(page_boxes()[0].caption, u"Printing failed.");
        EXPECT_TRUE(page_boxes()[0].text.starts_with(u"A printer driver error has occurred."));
        // The link target and the open folder both stay empty, which shows the refusal comes
        // before any file is written.
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_TRUE(fs::is_empty(root.path() / "open"));
    }
}

} // namespace
