/*
 * Sets up the Custom Properties dialog tests. SetUp installs one media database. stored_settings
 * gives the items a plot starts from. run_dialog turns a Plot into a host plotter definition, runs
 * the modal dialog under a scripted user and gathers the custom-data writes into a map keyed by
 * CustomKey. The write recorder is started just before DoModal and taken just after it, and
 * TearDown takes it once more so no writes carry into the next test. stored reads the definition
 * kept by the last run, so it needs run_dialog to have been called first.
 */
#include "tests/ui/custom_settings_fixture.h"

#include <stdexcept>
#include <string>

#include "tools/hostsim/plot_builder.h"
#include "ui/dlg_custom_settings.h"
#include "ui/resource_ids.h"

namespace settings_fixture {

namespace {

using namespace list_fixture;

constexpr std::uint16_t at_300 = 1;
constexpr std::uint16_t at_600 = 2;
// Priority codes for the entries: line_text for Line Drawing/Text and image for Image, as in the
// header's table.
constexpr std::uint32_t line_text = 2;
constexpr std::uint32_t image = 4;

// Delta is the only medium on source_3, and the header's table gives it no list index.
media_db_builder::Database dialog_database() {
    return database_of({
        with_entries(medium(alpha, "Alpha"),
                     {entry(image, 1 | 2, {Level{4, 1, at_300}, Level{2, 2, at_300}}, 4),
                      entry(line_text, 1 | 2 | 8 | 16,
                            {Level{2, 1, at_300}, Level{1, 1, at_300}, Level{4, 1, at_600}}, 2)}),
        with_entries(medium(beta, "Beta"),
                     {entry(image, 1 | 2, {Level{4, 1, at_300}, Level{2, 1, at_300}}, 2)}),
        with_entries(medium(gamma, "Gamma"), {entry(line_text, 8 | 16, {Level{2, 1, at_300}}, 2)}),
        with_entries(medium(303, "Delta", source_3),
                     {entry(line_text, 1 | 2, {Level{2, 1, at_300}}, 2)}),
    });
}

// Assumes CustomKey values run from 0 to kCustomKeyCount - 1 in table order, because the table
// index is cast straight to the enum.
CustomKey key_named(const std::u16string& name) {
    for (std::size_t key = 0; key < kCustomKeyCount; ++key) {
        if (name == CustomKeyTable[key]) {
            return static_cast<CustomKey>(key);
        }
    }
    // A write under a name missing from the table throws here, so the test fails instead of losing
    // the write.
    throw std::invalid_argument("no such key");
}

// Depth -2 gives 2, and any other depth, such as -4 or 4, gives 1.
int color_system_of(std::int32_t depth) {
    return depth == -2 ? 2 : 1;
}

} // namespace

const std::vector<CustomKey>& shown_keys() {
    // Built once, on the first call, in a function-local static.
    static const std::vector<CustomKey> keys = [] {
        std::vector<CustomKey> all;
        for (std::size_t key = 0; key < kCustomKeyCount; ++key) {
            const auto custom = static_cast<CustomKey>(key);
            // Keeps, in enum order, every key after RASTER_RGB_Back_Color except CartrigeOpt.
            if (custom > CustomKey::RASTER_RGB_Back_Color && custom != CustomKey::CartrigeOpt) {
                all.push_back(custom);
            }
        }
        return all;
    }();
    return keys;
}

Settings stored_settings() {
    using enum CustomKey;
    return {
        {Device_ID, 1},       {Paper_Kind, 0},   {ClipID, alpha},      {PriorityPicture, 1},
        {ClipOptMode, 2},     {PrintQuality, 1}, {ClipPrintMethod, 1}, {ClipRes, 1},
        {PrintQuaDefault, 0}, {ColorMode, 1},    {SelectedColor, 1},   {SelectedMono, 1},
        {StrongColor, 0},     {StrongCAD, 1},    {ColorMatch, 2},      {BrightColor, 1},
        {BrightCAD, 3},       {BrightMono, 0},   {BrightBkink, 4},     {PaperHeadEdge, 1},
        {DryScan, 2},         {DryPage, 3},      {SaftyLead, 1},       {CutSpeed, 2},
        {HeadHeight, 5},      {VacumePrint, 3},  {HeadAdjust, 1},
    };
}

// Takes settings by value, so the caller's map is left unchanged. Each change replaces a key or
// adds it; for example, changes {ClipID: beta} turn ClipID alpha into beta.
Settings with(Settings settings, const Settings& changes) {
    for (const auto& [key, value] : changes) {
        settings[key] = value;
    }
    return settings;
}

} // namespace settings_fixture

using namespace settings_fixture;

void CustomSettingsTest::SetUp() {
    ListBuilderTest::SetUp();
    install(dialog_database());
}

void CustomSettingsTest::TearDown() {
    // Discards writes that run_dialog never took, such as those left when a bad_alloc leaves
    // DoModal.
    custom_data_writes::take();
    ListBuilderTest::TearDown();
}

INT_PTR CustomSettingsTest::run_dialog(const Plot& plot, const dialog_test::Script& script) {
    hostsim::PlotBuilder builder;
    builder.res_color_mem_entry(color_system_of(plot.color_depth), plot.color_depth, {{300, 300}})
        .media_source(plot.media_source);
    // The loop always runs, but it adds a capability only when plot.capabilities is set, so a plot
    // gets all shown keys or none.
    for (const CustomKey key : shown_keys()) {
        if (plot.capabilities) {
            builder.custom_capability(custom_key_name(key));
        }
    }
    // A key left out of plot.items still has its capability but gets no item.
    for (const auto& [key, value] : plot.items) {
        builder.custom_item(custom_key_name(key), value);
    }
    // Kept in a member so that stored() can read the items after the run.
    definition = builder.standard_definition();
    // The script is queued for this dialog id before DoModal, so it runs once the dialog opens.
    user.push(IDD_CUSTOM_SETTINGS, script);
    custom_data_writes::start();
    INT_PTR result = 0;
    {
        // The inner scope destroys the dialog before the writes are taken, so any write made
        // during destruction is captured too.
        CDlgCustomSettings dialog(definition);
        result = dialog.DoModal();
    }
    writes = custom_data_writes::take();
    written.clear();
    // If a key is written twice, the map keeps the last value, while writes keeps every write in
    // order.
    for (const custom_data_writes::Write& write : writes) {
        written[key_named(write.key)] = write.value;
    }
    return result;
}

Settings CustomSettingsTest::reopened(const Plot& plot) {
    EXPECT_EQ(run_dialog(plot, [](dialog_driver::DialogDriver& driver) { driver.click(IDOK); }),
              IDOK);
    return written;
}

// Reads the items back from the definition, so it shows any values OK changed there.
Settings CustomSettingsTest::stored() const {
    Settings items;
    for (const HT_Custom_Config_Item& item :
         definition->get_plotter_configuration()->get_custom_configuration()->get_items()) {
        items[key_named(item.get_key())] = item.get_custom_data()->get_long_value();
    }
    return items;
}
