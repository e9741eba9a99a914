/*
 * Exercises the driver's readers, which copy values from the device's own plotter definition into
 * driver fields: media source, paper keyword, colour depth and flag, copy count and media flag.
 * Each test drives the run to the definition step, edits the own definition's configuration in
 * place, calls one load_ method and reads the field back. The last test stops at the error handler
 * step, before any definition exists, and checks that the readers leave zeros and empty text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf.h"
#include "shared/language_tables.h"
#include "shared/table_rows.h"
#include "tests/device/device_fixture.h"
#include "tests/support/plotter_model/selected_language_build.h"

namespace {

using hostsim::Step;

// The readers read the device's own definition, which the tests change in
// place between reads.
class ConfigurationReadersTest : public DeviceTest {
  protected:
    // Returns the media configuration of the device's own definition without a null check. Edits
    // made through it are what the next load_ call reads.
    HT_Media_Configuration& own_media(const DeviceRun& run) const {
        return *run.access().own_configuration().get_media_configuration();
    }
};

TEST_F(ConfigurationReadersTest, MediaSourceIsOneOfTheFourNamesExactly) {
    DeviceRun run(plot());
    run.drive({}, Step::definition);
    // Only the exact names P0 to P3 map to sources 0 to 3. Lower case, a trailing space, P4, an
    // empty name and a bare P all give 0.
    const struct {
        const char16_t* name;
        int source;
    } cases[] = {{u"P0", 0},  {u"P1", 1}, {u"P2", 2}, {u"P3", 3}, {u"p2", 0},
                 {u"P2 ", 0}, {u"P4", 0}, {u"", 0},   {u"P", 0}};
    for (const auto& c : cases) {
        // Seeds the field with 7, which no case expects, so every check proves the reader actually
        // wrote the field.
        run.access().media_source() = 7;
        own_media(run).set_media_source_name(c.name);
        run.access().driver.load_media_source();
        EXPECT_EQ(run.access().media_source(), c.source) << platform::to_utf8(c.name);
    }
}

TEST_F(ConfigurationReadersTest, EveryBuildsPaperSizeRowGivesItsKeyword) {
    DeviceRun run(plot());
    run.drive({}, Step::definition);
    for (const LanguageBuild* build : language_builds::all()) {
        select_language_build(*build);
        const PaperSizeRows& rows = build->tables->PaperSizeTable;
        // Skips the last row. Writing row + 1 also means an empty table runs no iterations instead
        // of underflowing.
        for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
            // Appends a size suffix to the row's prefix, so the reader must match on the prefix
            // alone.
            own_media(run).set_media_size_name(std::u16string(field_text(rows[row].size_prefix)) +
                                               u" (100 x 200 mm)");
            run.access().driver.load_paper_name();
            EXPECT_EQ(std::string(run.access().paper_name()), field_text(rows[row].paper_keyword))
                << build->name << " row " << row;
        }
    }
    // Restores the English build so later tests see the fixture's default.
    select_language_build(language_builds::english);
}

TEST_F(ConfigurationReadersTest, PaperNamesOfUserSizesAndUnknownNames) {
    DeviceRun run(plot());
    run.drive({}, Step::definition);
    // Names are matched by prefix. ISO_A2+ gives a different keyword from ISO_A2, User- and
    // UserDefined give CUSTOM but Userdefined gives nothing, and a 5000-character name still
    // resolves when it starts with a known prefix.
    const struct {
        std::u16string name;
        const char* keyword;
    } cases[] = {
        {u"ISO_A2+ (420 x 594 mm)", "INCH_17X24"},
        {u"ISO_A2 (420 x 594 mm)", "ISO_A2"},
        {u"User-1 (100 x 100 mm)", "CUSTOM"},
        {u"UserDefined 2", "CUSTOM"},
        {u"Userdefined 3", ""},
        {u"User", ""},
        {u"ISO", ""},
        {u"", ""},
        {u"ISO_A4" + std::u16string(5000, u'x'), "ISO_A4"},
        {std::u16string(5000, u'x'), ""},
    };
    for (const auto& c : cases) {
        own_media(run).set_media_size_name(c.name);
        run.access().driver.load_paper_name();
        // Only the first 30 characters go into the failure message, which keeps the long cases
        // readable.
        EXPECT_EQ(std::string(run.access().paper_name()), c.keyword)
            << platform::to_utf8(c.name.substr(0, 30));
    }
}

TEST_F(ConfigurationReadersTest, ColourDepthCodesAndTheColourFlag) {
    DeviceRun run(plot());
    run.drive({}, Step::definition);
    HT_ResColorMem_Configuration& chosen =
        *run.access().own_configuration().get_res_color_mem_configuration();
    // Codes 4, 256, -4, -256 and -2 are kept as read, while 8 and 0 leave the depth at the earlier
    // 256. The flag is 1 only for the positive codes 4 and 256.
    const struct {
        int code;
        int depth; // after a read that found 256 before
        int flag;
    } cases[] = {{4, 4, 1},   {256, 256, 1}, {-4, -4, 0}, {-256, -256, 0},
                 {-2, -2, 0}, {8, 256, 0},   {0, 256, 0}};
    for (const auto& c : cases) {
        HT_ResColorMem_Settings settings;
        // Each case first reads 256, so a rejected code shows up as the depth staying at 256.
        settings.set_color_depth(256);
        chosen.set_settings(settings);
        run.access().driver.load_color_depth();
        settings.set_color_depth(c.code);
        chosen.set_settings(settings);
        run.access().driver.load_color_depth();
        EXPECT_EQ(run.access().color_depth(), c.depth) << c.code;
        EXPECT_EQ(run.access().color_flag(), c.flag) << c.code;
    }
}

TEST_F(ConfigurationReadersTest, CopyCountAndMediaFlag) {
    DeviceRun run(plot().copies(3).media_flag(true));
    run.drive({}, Step::definition);
    RASTER_Driver& driver = run.access().driver;
    driver.load_copy_count();
    driver.load_media_flag();
    EXPECT_EQ(run.access().copy_count(), 3);
    EXPECT_EQ(run.access().media_flag(), 1);
    // Installing default media settings makes the next read return flag 0.
    HT_Media_Settings settings;
    own_media(run).set_media_settings(settings);
    driver.load_media_flag();
    EXPECT_EQ(run.access().media_flag(), 0);
}

TEST_F(ConfigurationReadersTest, WithoutADefinitionTheReadersReadNothing) {
    DeviceRun run(plot());
    run.drive({}, Step::error_handler);
    RASTER_Driver& driver = run.access().driver;
    // The non-zero seeds show that the readers clear these fields rather than skip them when there
    // is no definition.
    run.access().media_source() = 2;
    run.access().color_flag() = 1;
    driver.load_color_depth();
    driver.load_media_source();
    driver.load_paper_name();
    driver.load_copy_count();
    driver.compute_printable_size();
    driver.load_media_flag();
    EXPECT_EQ(run.access().color_flag(), 0);
    EXPECT_EQ(run.access().media_source(), 0);
    EXPECT_EQ(std::string(run.access().paper_name()), "");
    EXPECT_EQ(run.access().media_flag(), 0);
}

} // namespace
