/*
 * Drives page starts through the host simulator against sample and altered media databases. It
 * checks what the device accepts, what it refuses and the state it leaves. Accepted pages are
 * checked for job flags, extracted colour tables and temporary files, repeat factors, media codes
 * and the page image's shape. Refused pages are checked for their exact error box, for sending
 * only the set-definition call and for releasing the page at page end. Further tests pin the
 * quality list, the grey palette, brightness rows, serial numbering and the errors thrown when an
 * image or the driver folder is lacking.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device/colour_table_kind.h"
#include "device/device_quality_tables.h"
#include "device/palette_rgb_table.h"
#include "device/printed_grey.h"
#include "platform/imaging/data_model.h"
#include "platform/imaging/imaging_test_controls.h"
#include "platform/text/utf.h"
#include "platform/win/printer_driver_directory.h"
#include "tests/device/page_end_fixture.h"
#include "tests/device/page_start_fixture.h"
#include "tools/format_writers/colour_tables/table_container_builder.h"

namespace {

using namespace page_start_fixture;
using hostsim::Step;
using media_db_builder::Database;

// The English texts and captions, as the user reads them.
std::u16string not_installed_text(std::u16string_view model) {
    // The box texts are compared whole, so any change in the device's wording or punctuation fails
    // every refusal case.
    return u"The Tessaplot Printer Driver for " + std::u16string(model) +
           u" is either not installed correctly or not installed at all. Please install.";
}

std::u16string driver_error_text(std::u16string_view model) {
    return u"A printer driver error has occurred. Perform the print job again. If the error "
           u"occurs again, uninstall the Tessaplot Printer Driver for " +
           std::u16string(model) + u", then install the printer driver again.";
}

constexpr std::u16string_view media_text =
    u"Media Type is not specified. Open Custom Properties and specify the Media type.";
// The trailing space belongs to the expected text and must match the device's string.
constexpr std::u16string_view quality_text =
    u"Printing cannot be performed on the specified media size with the current selections for "
    u"resolution and the number of colors. Change the resolution or the number of colors. ";
constexpr std::u16string_view printing_failed = u"Printing failed.";
constexpr std::u16string_view illegal_setting = u"Illegal print setting";

// The caption views one of the constant strings above, so a Box may outlive the function that
// built it; the text is owned because it embeds the model name.
struct Box {
    std::u16string text;
    std::u16string_view caption;
};

// Page_Refusal::none has no box and yields an empty one.
Box expected_box(Page_Refusal refusal, std::u16string_view model) {
    switch (refusal) {
    case Page_Refusal::not_installed:
        return {not_installed_text(model), printing_failed};
    case Page_Refusal::generic:
        return {driver_error_text(model), printing_failed};
    case Page_Refusal::media:
        return {std::u16string(media_text), illegal_setting};
    case Page_Refusal::quality:
        return {std::u16string(quality_text), illegal_setting};
    case Page_Refusal::none:
        break;
    }
    return {};
}

// Every refusal box is an ownerless system box with the error icon; only text and caption vary by
// case.
void expect_box(const platform::MessageBoxRecord& shown, const Box& expected) {
    EXPECT_EQ(shown.kind, platform::MessageBoxRecord::Kind::windows);
    EXPECT_EQ(shown.owner, nullptr);
    EXPECT_EQ(shown.text, expected.text);
    EXPECT_EQ(shown.caption, expected.caption);
    EXPECT_EQ(shown.type, MB_ICONERROR);
}

// The quality levels 1, 2, 4, 8 of the plain medium's Line Drawing/Text
// entry in print mode 2.
media_db_builder::LevelFields& plain_level(Database& database, unsigned level) {
    // Returns a reference into the given database, so the caller's change reaches the file built
    // from it.
    return record_of(database, plain_medium).entries[0].mode(2).level(level);
}

// The page was refused: nothing reached the plotter output, no table is
// kept for page end, and page end only releases the page image.
void expect_page_refused(DeviceRun& run) {
    // A job_ok of 0, no kept tables and only the set_definition call show that the refusal came
    // before any page_start call.
    const RasterDriverTestAccess access = run.access();
    EXPECT_EQ(access.job_ok(), 0);
    EXPECT_EQ(access.page_tables().count(), 0u);
    EXPECT_EQ(run.plotter_output()->calls, std::vector{plotter_output::Call::set_definition});
    // Ending the refused page must release the image and the job status without adding any plotter
    // call.
    run.device()->end_picture_all();
    EXPECT_EQ(access.page_image().m_image, nullptr);
    EXPECT_EQ(access.job_status(), nullptr);
    EXPECT_EQ(run.plotter_output()->calls, std::vector{plotter_output::Call::set_definition});
}

// The sample databases of every model start pages at both resolutions in
// every colour mode of the plot.
class SampleDatabasePageTest : public PageStartTest, public testing::WithParamInterface<int> {};

TEST_P(SampleDatabasePageTest, StartsAPageAtBothResolutionsInEveryColourMode) {
    const int device_id = GetParam();
    // Device_ID 0, 1 and 2 select the models 2100, 2200 and 2300; for 0 the name is
    // \3\LXDB2100.CIP, matched against the end of the path the device loaded.
    const std::string database_name = "\\3\\LXDB2" + std::to_string(device_id + 1) + "00.CIP";
    for (const int resolution : {0, 1}) {
        for (const int entry : {colour_256, colour_rgb, monochrome, grey_256, grey_rgb}) {
            SCOPED_TRACE(testing::Message() << "resolution " << resolution << ", entry " << entry);
            // Each combination gets its own run, so nothing carries over from one page to the
            // next.
            DeviceRun run(page_plot(entry, resolution, device_id));
            start_page(run);
            const RasterDriverTestAccess access = run.access();
            EXPECT_EQ(access.job_ok(), 1);
            EXPECT_TRUE(page_boxes().empty());
            EXPECT_EQ(run.plotter_output()->calls,
                      (std::vector{plotter_output::Call::set_definition,
                                   plotter_output::Call::page_start}));
            EXPECT_EQ(access.job_status(), run.job_status());

            // Entries 0 and 1 are colour, entry 2 is one-bit, and entries 3 and 4 are grey.
            const Page_Kind kind = entry == monochrome   ? Page_Kind::one_bit
                                   : entry <= colour_rgb ? Page_Kind::colour
                                                         : Page_Kind::grey;
            EXPECT_EQ(access.page_kind(), kind);
            for (const Colour_Table_Kind table : colour_table_kinds) {
                const std::string name = platform::to_utf8(colour_table_kind_name(table));
                // A one-bit page skips only the csc1 table file, while every kind still gets its
                // container .dat file.
                const bool extracted =
                    table != Colour_Table_Kind::csc1 || kind != Page_Kind::one_bit;
                EXPECT_EQ(access.page_tables().has(table), extracted) << name;
                EXPECT_EQ(std::filesystem::exists(temp_file(name, "tbl")), extracted) << name;
                EXPECT_TRUE(std::filesystem::exists(temp_file(name, "dat"))) << name;
            }
            // Levels 1 (300 dpi) and 2 (600 dpi) print at 1200 x 1200 dpi.
            EXPECT_EQ(access.x_repeat(), resolution == 0 ? 4 : 2);
            EXPECT_EQ(access.y_repeat(), resolution == 0 ? 4 : 2);
            EXPECT_EQ(access.media_code_1(), 1);
            // The second media code is 0x100 plus the medium's id: 0x100 + 101 = 0x165.
            EXPECT_EQ(access.media_code_2(), 0x100 + plain_medium);
            EXPECT_TRUE(std::string_view(access.cip_path()).ends_with(database_name));
            // The device is given the temporary folder with a trailing backslash.
            EXPECT_EQ(access.temp_path(), test_support::wide_path(temp_folder()) + u"\\");

            EXPECT_EQ(access.copy_count(), 1) << "the readers ran";

            const RasterDriverTestAccess::Window window = access.window();
            ASSERT_TRUE(access.page_image().is_valid());
            // The image is one pixel larger than the window's width and height in each direction.
            EXPECT_EQ(access.page_image().m_width, window.window_width + 1);
            EXPECT_EQ(access.page_image().m_height, window.window_height + 1);
            // The palette entries 0 and 3 give palette-index images, monochrome gives bitonal, and
            // the RGB entries give RGBA.
            const Atil::DataModelAttributes::PixelType pixels =
                entry == monochrome ? Atil::DataModelAttributes::kBitonal
                : entry == colour_256 || entry == grey_256
                    ? Atil::DataModelAttributes::kPaletteIndex
                    : Atil::DataModelAttributes::kRgba;
            EXPECT_EQ(access.page_image().m_image->dataModel().pixelType(), pixels);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SampleDatabasePageTest, testing::Values(0, 1, 2),
                         [](const auto& info) {
                             // Parameter 0 names the case after model 2100, 1 after 2200, 2 after
                             // 2300.
                             return "TK2" + std::to_string(info.param + 1) + "00";
                         });

// One way to spoil a page, and the box that refuses it.
struct RefusalCase {
    // Used as the test's name, so it must be unique and hold only letters, digits or underscores.
    const char* name;
    Page_Refusal refusal;
    // Custom items added to page_plot's plot after its own, in list order.
    std::vector<std::pair<std::u16string, std::int32_t>> settings = {};
    // Changes the TK2100's database; none keeps the sample.
    void (*change_database)(Database& database) = nullptr;
    // Changes the built file.
    void (*change_file)(media_db_builder::BuiltDatabase& built) = nullptr;
    // By default the page is RGB colour at 600 dpi on model 2100, whose name the box carries.
    int entry = colour_rgb;
    std::optional<int> color_depth = std::nullopt;
    std::u16string_view model = u"TK2100";
    // The model whose database is not installed.
    std::optional<int> missing_model = std::nullopt;
    // A folder made at this name in the temporary folder.
    const char* folder_at = nullptr;
};

class PageRefusalTest : public PageStartTest, public testing::WithParamInterface<RefusalCase> {};

// The database is installed, another model's file removed and the blocking folder made before the
// run exists, so the first page start meets all of them.
TEST_P(PageRefusalTest, ShowsItsBoxOnEveryPageAndSendsNothing) {
    const RefusalCase& refusal = GetParam();
    if (refusal.change_database || refusal.change_file) {
        // A copy, so the per-process sample stays untouched for later cases.
        Database database = sample(2100);
        if (refusal.change_database) {
            refusal.change_database(database);
        }
        // change_file works on the built bytes, so it can spoil the file in ways a Database cannot
        // express, such as cutting it short.
        media_db_builder::BuiltDatabase built = media_db_builder::build_database(database);
        if (refusal.change_file) {
            refusal.change_file(built);
        }
        install(2100, built);
    }
    if (refusal.missing_model) {
        // Removes the copy made in SetUp; the case's Device_ID must select that model for the
        // not-installed box to name it.
        std::filesystem::remove(database_path(*refusal.missing_model));
    }
    if (refusal.folder_at) {
        // A folder at a file's name keeps the device from creating that file.
        std::filesystem::create_directories(temp_folder() / refusal.folder_at);
        std::filesystem::permissions(temp_folder(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    hostsim::PlotBuilder builder = page_plot(refusal.entry, 1);
    for (const auto& [key, value] : refusal.settings) {
        builder.custom_item(key, value);
    }
    if (refusal.color_depth) {
        builder.color_depth(*refusal.color_depth);
    }
    DeviceRun run(builder);
    start_page(run);
    // Exactly one box per page start: a second box would mean the refusal was reported twice.
    ASSERT_EQ(page_boxes().size(), 1u);
    expect_box(page_boxes()[0], expected_box(refusal.refusal, refusal.model));
    expect_page_refused(run);

    // The refusal repeats on the next page: the same box again and job_ok still 0.
    start_next_page(run);
    ASSERT_EQ(page_boxes().size(), 1u) << "the box of the second page";
    expect_box(page_boxes()[0], expected_box(refusal.refusal, refusal.model));
    EXPECT_EQ(run.access().job_ok(), 0);
}

// Positional cases follow the field order: name, refusal, settings, change_database, change_file,
// entry, color_depth, model, missing_model. Designated cases name only what differs from the
// defaults. DatabaseMissing selects Device_ID 2 and deletes model 2300's database. The Device_ID
// cases outside 0 to 2 expect a box with an empty model name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageRefusalTest,
    testing::Values(
        RefusalCase{"DatabaseMissing",
                    Page_Refusal::not_installed,
                    {{u"Device_ID", 2}},
                    nullptr,
                    nullptr,
                    colour_rgb,
                    std::nullopt,
                    u"TK2300",
                    2300},
        RefusalCase{"FormatNot30",
                    Page_Refusal::not_installed,
                    {},
                    [](Database& d) { d.format_version = "2.9"; }},
        RefusalCase{"VersionBelow20",
                    Page_Refusal::not_installed,
                    {},
                    [](Database& d) { d.database_version = "1.9"; }},
        RefusalCase{"DatabaseTruncated",
                    Page_Refusal::not_installed,
                    {},
                    nullptr,
                    [](media_db_builder::BuiltDatabase& b) { b.truncate(b.bytes.size() / 2); }},
        RefusalCase{"MediumUnknown", Page_Refusal::media, {{u"ClipID", 999}}},
        RefusalCase{"MediumNotSelectable", Page_Refusal::media, {{u"ClipID", 195}}},
        RefusalCase{"MediumWithoutPriorityEntries",
                    Page_Refusal::generic,
                    {},
                    [](Database& d) { record_of(d, plain_medium).entries.clear(); }},
        RefusalCase{"PriorityNotOffered",
                    Page_Refusal::generic,
                    {{u"ClipOptMode", 4}},
                    [](Database& d) { record_of(d, plain_medium).priority_mask = 2; }},
        RefusalCase{"LineDrawingAskedBeforeImage",
                    Page_Refusal::generic,
                    {{u"ClipOptMode", 6}},
                    [](Database& d) { record_of(d, plain_medium).priority_mask = 4; }},
        RefusalCase{"NoQualityAtTheResolution",
                    Page_Refusal::quality,
                    {},
                    [](Database& d) {
                        // Sets the first print parameter of levels 1, 2 and 4 in modes 1 and 2 to
                        // 3, after which the 600 dpi page is expected to find no usable quality
                        // and show the quality box.
                        for (const unsigned mode : {1u, 2u}) {
                            for (const unsigned level : {1u, 2u, 4u}) {
                                record_of(d, plain_medium)
                                    .entries[0]
                                    .mode(mode)
                                    .level(level)
                                    .print_params[0] = 3;
                            }
                        }
                    }},
        RefusalCase{"QualityNotTheStoredMode", Page_Refusal::quality, {{u"PrintQuality", 1}}},
        RefusalCase{"QualityRowEmpty",
                    Page_Refusal::quality,
                    {{u"PrintQuality", 2}, {u"ClipPrintMethod", 0}, {u"ClipRes", 0}}},
        RefusalCase{"PrintStateZero",
                    Page_Refusal::generic,
                    {},
                    [](Database& d) { plain_level(d, 2).print_state = 0; }},
        RefusalCase{"ContainerLacksTheChosenTable",
                    Page_Refusal::generic,
                    {},
                    [](Database& d) {
                        // Table 3 of the main section gets a container holding only "h_other", so
                        // the table the page looks up is absent.
                        d.main.tables[3].entries[0] = media_db_builder::TableEntry::plain(
                            colour_tables::build_table_container({{"h_other", {1, 2, 3}, {}, {}}}));
                    }},
        // The database has the table, but the page cannot write it.
        RefusalCase{.name = "TableFileCannotBeWritten",
                    .refusal = Page_Refusal::generic,
                    .folder_at = "csc2.tbl"},
        RefusalCase{.name = "ContainerFileCannotBeWritten",
                    .refusal = Page_Refusal::generic,
                    .folder_at = "ed.dat"},
        // A colour or grey page's job carries its ed table.
        RefusalCase{.name = "EdTableFileCannotBeWritten",
                    .refusal = Page_Refusal::generic,
                    .folder_at = "ed.tbl"},
        RefusalCase{.name = "EdTableFileOfAGreyPageCannotBeWritten",
                    .refusal = Page_Refusal::generic,
                    .entry = grey_rgb,
                    .folder_at = "ed.tbl"},
        RefusalCase{.name = "ContainerFileOfAGreyPageCannotBeWritten",
                    .refusal = Page_Refusal::generic,
                    .entry = grey_256,
                    .folder_at = "ed.dat"},
        RefusalCase{.name = "Csc1TableFileOfAColourPageCannotBeWritten",
                    .refusal = Page_Refusal::generic,
                    .entry = colour_256,
                    .folder_at = "csc1.tbl"},
        RefusalCase{.name = "TemporaryFolderCannotBeLocked",
                    .refusal = Page_Refusal::generic,
                    .folder_at = "page.lock"},
        RefusalCase{
            "ColourDepthUnknown", Page_Refusal::generic, {}, nullptr, nullptr, colour_rgb, 3},
        RefusalCase{"DeviceIdAboveTheModels",
                    Page_Refusal::generic,
                    {{u"Device_ID", 3}},
                    nullptr,
                    nullptr,
                    colour_rgb,
                    std::nullopt,
                    u""},
        RefusalCase{"DeviceIdNegative",
                    Page_Refusal::generic,
                    {{u"Device_ID", -1}},
                    nullptr,
                    nullptr,
                    colour_rgb,
                    std::nullopt,
                    u""},
        RefusalCase{"PrintQualityBeyondTheTable", Page_Refusal::generic, {{u"PrintQuality", 3}}},
        RefusalCase{"PrintQualityNegative", Page_Refusal::generic, {{u"PrintQuality", -1}}},
        RefusalCase{"ColorMatchBeyondTheTable",
                    Page_Refusal::generic,
                    {{u"SelectedColor", 0}, {u"ColorMatch", 4}}},
        RefusalCase{"BrightColorBeyondTheTable",
                    Page_Refusal::generic,
                    {{u"SelectedColor", 0}, {u"BrightColor", 5}}},
        RefusalCase{"BrightCadNegative", Page_Refusal::generic, {{u"BrightCAD", -1}}},
        RefusalCase{"BrightMonoBeyondTheTable",
                    Page_Refusal::generic,
                    {{u"BrightMono", 5}},
                    nullptr,
                    nullptr,
                    grey_rgb},
        RefusalCase{"BrightBkinkBeyondTheTable",
                    Page_Refusal::generic,
                    {{u"SelectedMono", 0}, {u"BrightBkink", 7}},
                    nullptr,
                    nullptr,
                    grey_256},
        RefusalCase{"DryPageBeyondTheTable", Page_Refusal::generic, {{u"DryPage", 9}}},
        RefusalCase{"DryScanBeyondTheTable", Page_Refusal::generic, {{u"DryScan", 7}}},
        RefusalCase{"SaftyLeadBeyondTheTable", Page_Refusal::generic, {{u"SaftyLead", 3}}},
        RefusalCase{"CutSpeedBeyondTheTable", Page_Refusal::generic, {{u"CutSpeed", 4}}},
        RefusalCase{"PaperHeadEdgeBeyondTheTable", Page_Refusal::generic, {{u"PaperHeadEdge", 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1-bit page carries no colour table in its job and converts no colour:
// a table file or container file it cannot write (a folder at its name)
// only leaves that kind out, the other kinds are still prepared, and the
// page prints the job it prints without the folder.
class OneBitPageTableFolderTest : public PageEndTest,
                                  public testing::WithParamInterface<const char*> {};

// The first run records the job and table kinds of an ordinary one-bit page. The second, with a
// folder at one file's name, must send the same job apart from its date.
TEST_P(OneBitPageTableFolderTest, IsAcceptedAndSendsTheJobItSendsWithoutTheFolder) {
    const std::string folder_at = GetParam();
    // "ed.tbl" gives the kind "ed".
    const std::string kind_name = folder_at.substr(0, folder_at.find('.'));
    const auto draw = [](DeviceRun& run) {
        page_end_fixture::Drawn_Page page(run);
        page.rectangle(0, 2, 40, 6);
        page.rectangle(7, 9, 20, 12);
    };
    // The page without the folder.
    std::vector<std::uint8_t> expected_job;
    // Filled inside the first run's page callback, while the page is started.
    Colour_Table_Set all_kinds;
    {
        DeviceRun run(end_plot(monochrome, 1));
        plot_page(run, [&](DeviceRun& started) {
            ASSERT_EQ(started.access().job_ok(), 1);
            all_kinds = started.access().page_tables();
            draw(started);
        });
        const jobcheck::DecodedJob job = sent_job(run);
        ASSERT_TRUE(job.valid()) << job.violation;
        expected_job = page_end_fixture::without_date(job);
        plotter_output::reset();
    }
    // Six kinds, all but csc1, because a one-bit page extracts no csc1 table.
    ASSERT_EQ(all_kinds.count(), 6u) << "every kind but csc1";

    // Removes the first run's files so the checks below see only what the second run writes.
    std::filesystem::remove_all(temp_folder());
    std::filesystem::create_directories(temp_folder() / folder_at);
    std::filesystem::permissions(temp_folder(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    DeviceRun run(end_plot(monochrome, 1));
    plot_page(run, [&](DeviceRun& started) {
        const RasterDriverTestAccess access = started.access();
        ASSERT_EQ(access.job_ok(), 1);
        EXPECT_TRUE(page_boxes().empty());
        for (const Colour_Table_Kind kind : colour_table_kinds) {
            const std::string name = platform::to_utf8(colour_table_kind_name(kind));
            // The kind of the folder is left out; the others are prepared.
            EXPECT_EQ(access.page_tables().has(kind), all_kinds.has(kind) && name != kind_name)
                << name;
            if (name != kind_name) {
                // Every other kind's .dat file is written, and its .tbl file only where the first
                // run extracted that kind.
                EXPECT_TRUE(std::filesystem::is_regular_file(temp_file(name, "dat"))) << name;
                EXPECT_EQ(std::filesystem::is_regular_file(temp_file(name, "tbl")),
                          all_kinds.has(kind))
                    << name;
            }
        }
        draw(started);
    });
    EXPECT_TRUE(page_boxes().empty());
    // The device leaves the folder in place instead of replacing it with a file.
    EXPECT_TRUE(std::filesystem::is_directory(temp_folder() / folder_at));
    const jobcheck::DecodedJob job = sent_job(run);
    ASSERT_TRUE(job.valid()) << job.violation;
    EXPECT_EQ(page_end_fixture::without_date(job), expected_job);
}

INSTANTIATE_TEST_SUITE_P(Folders, OneBitPageTableFolderTest,
                         testing::Values("ed.tbl", "ed.dat", "csc1.dat", "csc2.tbl", "index.tbl"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest parameter names allow only letters, digits and
                             // underscores, so "ed.tbl" becomes "ed_tbl".
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST_F(PageStartTest, RowsThatThePageDoesNotUseAreNotChecked) {
    // The colour matching of a grey page, the colour brightness of a
    // monochrome one.
    {
        // ColorMatch 9 is out of range, yet a grey page is expected to start because it does not
        // read that row.
        DeviceRun grey(
            page_plot(grey_rgb, 1).custom_item(u"SelectedColor", 0).custom_item(u"ColorMatch", 9));
        start_page(grey);
        EXPECT_EQ(grey.access().job_ok(), 1);
    }
    // BrightColor 9 and BrightMono −3 are out of range; a monochrome page is expected to ignore
    // both.
    DeviceRun mono(
        page_plot(monochrome, 1).custom_item(u"BrightColor", 9).custom_item(u"BrightMono", -3));
    start_page(mono);
    EXPECT_EQ(mono.access().job_ok(), 1);
    EXPECT_TRUE(page_boxes().empty());
}

// The failures that throw: the page stays refused for page end.
TEST_F(PageStartTest, ThrowsForAColourSystemOrPageImageItCannotHave) {
    // Each case forces one failure after the configuration pass and expects a severe error 102
    // from begin_picture with its own detail text.
    struct Case {
        const char* name;
        void (*arrange)(RasterDriverTestAccess& access);
        std::u16string detail;
    };
    const Case cases[] = {
        {"colour system", [](RasterDriverTestAccess& a) { a.color_system() = 3; },
         u"The colour system is not supported."},
        {"no image", [](RasterDriverTestAccess&) { Atil::TestControls::failImagesAfter(0); },
         u"The page image could not be created, or a colour processing step failed."},
        {"image not valid",
         [](RasterDriverTestAccess&) { Atil::TestControls::reportImagesInvalid(true); },
         u"The page image is not valid."},
        {"no context", [](RasterDriverTestAccess&) { Atil::TestControls::failContexts(true); },
         u"The page image has no drawing context."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRun run(page_plot(colour_256, 1));
        run.drive({}, Step::configuration);
        RasterDriverTestAccess access = run.access();
        // Forced to 1 so that expect_page_refused's check for 0 shows the failed start cleared it.
        access.job_ok() = 1;
        c.arrange(access);
        expect_device_error<HT_Severe_Error>([&] { start_next_page(run); }, 102,
                                             u"RASTER_Driver::begin_picture", c.detail);
        // Resets the controls before the next case; liveImages of 0 shows the failed start
        // released every image it made.
        Atil::TestControls::reset();
        EXPECT_EQ(access.page_image().m_image, nullptr);
        EXPECT_EQ(Atil::TestControls::liveImages(), 0);
        // A throwing page start shows no box; the error goes to the host instead.
        EXPECT_TRUE(page_boxes().empty());
        expect_page_refused(run);
    }
}

TEST_F(PageStartTest, APrinterDriverFolderThatCannotBeFoundIsToldThenThrown) {
    DeviceRun run(page_plot(colour_rgb, 1));
    run.drive({}, Step::configuration);
    // With no printer driver folder the user sees the not-installed box, and the host then gets a
    // severe error with an empty detail.
    platform::set_printer_driver_directory(std::nullopt);
    expect_device_error<HT_Severe_Error>([&] { start_next_page(run); }, 102,
                                         u"RASTER_Driver::begin_picture", u"");
    ASSERT_EQ(page_boxes().size(), 1u);
    expect_box(page_boxes()[0], expected_box(Page_Refusal::not_installed, u"TK2100"));
    expect_page_refused(run);
}

TEST_F(PageStartTest, APrinterDriverFolderTooLongForADriverPathIsNotInstalled) {
    DeviceRun run(page_plot(colour_rgb, 1));
    run.drive({}, Step::configuration);
    // A 301-character folder gives the not-installed box but no throw.
    platform::set_printer_driver_directory(u"/" + std::u16string(300, u'd'));
    start_next_page(run);
    ASSERT_EQ(page_boxes().size(), 1u);
    expect_box(page_boxes()[0], expected_box(Page_Refusal::not_installed, u"TK2100"));
    expect_page_refused(run);
}

TEST_F(PageStartTest, APageBeforeTheDefinitionIsRefusedWithAnError) {
    DeviceRun run(page_plot(colour_rgb, 1));
    // Stops at the error handler step, before the configuration pass, so begin_picture throws
    // HT_Error 101 and the job stays not ok.
    run.drive({}, Step::error_handler);
    expect_device_error<HT_Error>([&] { start_next_page(run); }, 101,
                                  u"RASTER_Driver::begin_picture", u".\\raster");
    EXPECT_EQ(run.access().job_ok(), 0);
}

TEST_F(PageStartTest, EveryPageTakesANewSerialThatIsNeverZero) {
    DeviceRun run(page_plot(colour_rgb, 1));
    start_page(run);
    // The first page after configuration holds serial 2.
    EXPECT_EQ(run.access().request_serial(), 2);
    run.access().request_serial() = -1;
    start_next_page(run);
    // From −1 the next serial would be 0, which is skipped, giving 1.
    EXPECT_EQ(run.access().request_serial(), 1);
    run.access().request_serial() = 0x7FFFFFFF;
    run.access().write_failed() = 1;
    start_next_page(run);
    // From 0x7FFFFFFF the serial wraps to the 32-bit minimum, and the write_failed flag set before
    // is cleared by the page start.
    EXPECT_EQ(run.access().request_serial(), static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(run.access().write_failed(), 0);
}

TEST(PrintedGreyTest, WeighsRedGreenAndBlueAndKeepsWhatIsGreyAlready) {
    struct Case {
        std::array<int, 3> colour;
        int grey;
    };
    // The expected greys match (30 R + 59 G + 11 B) / 100 truncated: pure red gives 7650 / 100 =
    // 76, and 255, 255, 254 gives 25489 / 100 = 254. An input like 9, 9, 9 is already grey and
    // stays as it is.
    for (const Case& c : {Case{{255, 0, 0}, 76}, Case{{0, 255, 0}, 150}, Case{{0, 0, 255}, 28},
                          Case{{255, 255, 254}, 254}, Case{{9, 9, 9}, 9}, Case{{0, 0, 1}, 0}}) {
        auto [red, green, blue] = c.colour;
        make_printed_grey(red, green, blue);
        EXPECT_EQ((std::array{red, green, blue}), (std::array{c.grey, c.grey, c.grey}));
    }
}

// The palette map and the grey flags by colour system and depth; the page
// image keeps the palette's own colours.
TEST_F(PageStartTest, GreyConfigurationsPrintTheirPaletteAndRowsInGrey) {
    struct Case {
        int entry;
        bool grey_palette;
        bool grey_rgb;
    };
    for (const Case c : {Case{colour_256, false, false}, Case{grey_256, true, false},
                         Case{colour_rgb, false, false}, Case{grey_rgb, false, true},
                         Case{monochrome, false, false}}) {
        SCOPED_TRACE(c.entry);
        DeviceRun run(page_plot(c.entry, 1));
        start_page(run);
        // Only the grey palette entry sets the palette flag, and only the grey RGB entry sets the
        // RGB flag; both are globals the page start leaves behind.
        EXPECT_EQ(g_grey_palette_flag, c.grey_palette ? 1 : 0);
        EXPECT_EQ(g_grey_rgb_flag, c.grey_rgb ? 1 : 0);
        // Only the palette entries have a palette to compare.
        if (c.entry != colour_256 && c.entry != grey_256) {
            continue;
        }
        const HT_Palette& palette = run.access().palette();
        const auto& image_palette = dynamic_cast<const Atil::RgbPaletteModel&>(
            run.access().page_image().m_image->dataModel());
        for (int index = 0; index < HT_Palette::size; ++index) {
            // Each palette entry packs red, green and blue as 0xRRGGBB.
            const std::uint32_t colour = palette.get_entry(index);
            const int red = (colour >> 16) & 0xFF;
            const int green = (colour >> 8) & 0xFF;
            const int blue = colour & 0xFF;
            const Atil::RgbColor own = image_palette.entries()[static_cast<std::size_t>(index)];
            // The image palette keeps the original colours with full alpha, whatever the grey
            // setting.
            EXPECT_EQ(std::vector({int{own.red}, int{own.green}, int{own.blue}, int{own.alpha}}),
                      std::vector({red, green, blue, 255}));
            std::vector expected{red, green, blue};
            // Only a grey palette changes g_palette_rgb_table, and only for entries that are not
            // grey already; for example 200, 100, 0 becomes (6000 + 5900) / 100 = 119.
            if (c.grey_palette && !(red == green && green == blue)) {
                const int grey = (30 * red + 59 * green + 11 * blue) / 100;
                expected = {grey, grey, grey};
            }
            EXPECT_EQ(std::vector(std::begin(g_palette_rgb_table[index]),
                                  std::end(g_palette_rgb_table[index])),
                      expected)
                << index;
        }
    }
}

TEST_F(PageStartTest, BrightnessRowAndStrengthFollowTheDepthAndTheColourMode) {
    struct Case {
        int entry;
        int selected; // SelectedColor on colour entries, SelectedMono on the others
        int brightness;
        int strength;
    };
    // Colour entries take BrightCAD and StrongCAD (1 and 6) with selected 1, and BrightColor and
    // StrongColor (0 and 5) with selected 0. grey_rgb with 1 gets BrightMono's 3 and grey_256 with
    // 0 gets BrightBkink's 4. Monochrome gets 2, and every non-colour page has strength 0.
    const Case cases[] = {
        {colour_rgb, 1, 1, 6}, {colour_rgb, 0, 0, 5}, {colour_256, 1, 1, 6},
        {grey_rgb, 1, 3, 0},   {grey_256, 0, 4, 0},   {monochrome, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << ", " << c.selected);
        const bool colour = c.entry == colour_rgb || c.entry == colour_256;
        DeviceRun run(page_plot(c.entry, 1)
                          .custom_item(colour ? u"SelectedColor" : u"SelectedMono", c.selected)
                          .custom_item(u"BrightColor", 0)
                          .custom_item(u"BrightCAD", 1)
                          .custom_item(u"BrightMono", 3)
                          .custom_item(u"BrightBkink", 4)
                          .custom_item(u"StrongColor", 5)
                          .custom_item(u"StrongCAD", 6));
        start_page(run);
        EXPECT_EQ(run.access().job_ok(), 1);
        EXPECT_EQ(run.access().brightness_index(), c.brightness);
        EXPECT_EQ(run.access().strength(), c.strength);
    }
}

TEST_F(PageStartTest, RepeatFactorsFollowTheResolutionFlagsOfThePrintMode) {
    struct Case {
        int resolution;
        std::uint16_t flags;
        int x_repeat;
        int y_repeat;
    };
    // Flags of no known resolution keep the factors the device had.
    const Case cases[] = {{1, 0, 2, 2}, {1, 1, 4, 2}, {1, 2, 4, 4}, {1, 3, 4, 2},
                          {1, 4, 7, 5}, {0, 0, 4, 4}, {0, 1, 8, 4}, {0, 2, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution << ", flags " << c.flags);
        Database database = sample(2100);
        // Level 1 is the 300 dpi level and level 2 the 600 dpi one; print_params[2] carries the
        // flags.
        plain_level(database, c.resolution == 0 ? 1 : 2).print_params[2] = c.flags;
        install(2100, database);
        DeviceRun run(page_plot(colour_rgb, c.resolution));
        run.drive({}, Step::configuration);
        // Preset to values that no known flag produces, so a case that keeps them shows up.
        run.access().x_repeat() = 7;
        run.access().y_repeat() = 5;
        start_next_page(run);
        EXPECT_EQ(run.access().job_ok(), 1);
        EXPECT_EQ(run.access().x_repeat(), c.x_repeat);
        EXPECT_EQ(run.access().y_repeat(), c.y_repeat);
    }
}

// The stored quality must be the one that the medium's quality list shows
// at its index: the list is the medium's High or Highest table without its
// empty rows.
TEST_F(PageStartTest, TheStoredQualityMustBeTheListsEntryAtItsIndex) {
    struct Case {
        const char* name;
        void (*change)(media_db_builder::PriorityEntry& entry);
        std::int32_t print_quality;
        std::int32_t method;
        std::int32_t level;
        bool accepted;
        std::vector<std::pair<int, int>> selection;
    };
    // Under High, index 0 is (2, 2), so method 2 at level 2 is accepted. Setting 0x100 switches to
    // Highest, where index 0 is (2, 4), so level 4 is accepted and level 2 refused. Index 1 is (1,
    // 2), so level 4 with method 1 is refused.
    const Case cases[] = {
        {"High prefers level 2 to 4",
         [](media_db_builder::PriorityEntry&) {},
         0,
         2,
         2,
         true,
         {{2, 2}, {1, 2}, {0, 0}}},
        {"Highest prefers level 4 to 2",
         [](media_db_builder::PriorityEntry& e) { e.flags |= 0x100; },
         0,
         2,
         4,
         true,
         {{2, 4}, {1, 4}, {0, 0}}},
        {"Highest refuses the level of High",
         [](media_db_builder::PriorityEntry& e) { e.flags |= 0x100; },
         0,
         2,
         2,
         false,
         {{2, 4}, {1, 4}, {0, 0}}},
        {"rows without a mode are left out",
         [](media_db_builder::PriorityEntry& e) {
             // Mode 2 leaves the mask and its levels are copied to mode 4, so the list becomes (4,
             // 2), (1, 2), and index 1 matches method 1 at level 2.
             e.mode_mask = 1 | 4;
             e.mode(4) = e.mode(2);
         },
         1,
         1,
         2,
         true,
         {{4, 2}, {1, 2}, {0, 0}}},
        {"the level must match as well",
         [](media_db_builder::PriorityEntry&) {},
         1,
         1,
         4,
         false,
         {{2, 2}, {1, 2}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database database = sample(2100);
        c.change(record_of(database, plain_medium).entries[0]);
        install(2100, database);
        DeviceRun run(page_plot(colour_rgb, 1)
                          .custom_item(u"PrintQuality", c.print_quality)
                          .custom_item(u"ClipPrintMethod", c.method)
                          .custom_item(u"ClipRes", c.level));
        start_page(run);
        EXPECT_EQ(run.access().job_ok(), c.accepted ? 1 : 0);
        std::vector<std::pair<int, int>> selection;
        // The global table is filled by the page start, so it is read only after start_page.
        for (const QualitySelection& row : g_device_quality_tables.QualitySelectionTable) {
            selection.emplace_back(row.mode, row.level);
        }
        EXPECT_EQ(selection, c.selection);
        if (!c.accepted) {
            ASSERT_EQ(page_boxes().size(), 1u);
            // The quality text carries no model name, so an empty model is enough.
            expect_box(page_boxes()[0], expected_box(Page_Refusal::quality, u""));
        }
    }
}

} // namespace
