/*
 * Builds media databases for the list builder tests and runs the custom settings dialog with those
 * builders inside its set-up. medium, entry, with_entries and database_of compose a Database from
 * records, priority entries and their mode and level masks. install builds the database once and
 * writes it as each model's file. run and run_ending_in_set_up store the builders in the harness
 * before DoModal, and the harness's OnInitDialog calls them once the window exists.
 */
#include "tests/ui/list_builder_fixture.h"

#include "ui/resource_ids.h"

namespace list_fixture {

using namespace media_db_builder;
using namespace media_db_fixture;

MediaRecord medium(std::uint16_t id, const std::string& english_name, std::uint16_t source_mask) {
    MediaRecord record;
    record.id = id;
    record.source_mask = source_mask;
    record.names[0] = english_name;
    return record;
}

PriorityEntry entry(std::uint32_t key, std::uint32_t flags, std::initializer_list<Level> levels,
                    std::uint16_t default_mode) {
    PriorityEntry made;
    made.key = key;
    made.flags = flags;
    made.default_mode = default_mode;
    for (const Level& level : levels) {
        // Each level ORs its mode and level bits into the masks, so levels of one mode merge. For
        // example, (1, 1, code) and (1, 2, code) give mode_mask 1 and a level_mask of 3 for mode
        // 1.
        made.mode_mask |= level.mode;
        ModeFields& mode = made.mode(level.mode);
        mode.level_mask |= level.level;
        mode.level(level.level).print_params[0] = level.resolution_code;
        mode.level(level.level).print_state = 1;
    }
    return made;
}

MediaRecord with_entries(MediaRecord record, std::vector<PriorityEntry> entries) {
    // Reset before the OR so the mask holds exactly the keys of these entries: keys 4 and 2 give
    // 6, and no entries give 0.
    record.priority_mask = 0;
    for (const PriorityEntry& offered : entries) {
        record.priority_mask |= offered.key;
    }
    record.entries = std::move(entries);
    return record;
}

Database database_of(std::vector<MediaRecord> records) {
    Database database = minimal_database();
    database.records = std::move(records);
    return database;
}

void look_at(const dialog_driver::DialogDriver& driver, int list_id, int label_id,
             ShownList& shown) {
    // Item data is read per index in list order, so data[i] belongs to names[i].
    shown.names = driver.items(list_id);
    for (std::size_t index = 0; index < shown.names.size(); ++index) {
        shown.data.push_back(driver.item_data(list_id, static_cast<int>(index)));
    }
    shown.enabled = driver.enabled(list_id);
    shown.label_enabled = driver.enabled(label_id);
}

} // namespace list_fixture

BOOL BuilderHarness::OnInitDialog() {
    CDialog::OnInitDialog();
    // window is set before the builders run, because tests check it as the owner of any message
    // box.
    window = m_hWnd;
    // The global quality tables are cleared before every run's builders, so modes from an earlier
    // dialog do not reach this one.
    clear_quality_modes(g_DialogQualityTables);
    builders(*this);
    return TRUE;
}

void ListBuilderTest::install(const media_db_builder::Database& database) const {
    const media_db_builder::BuiltDatabase built = media_db_builder::build_database(database);
    for (const char* file : {"LXDB2100.CIP", "LXDB2200.CIP", "LXDB2300.CIP"}) {
        printers.install(file, built);
    }
}

INT_PTR ListBuilderTest::run(BuilderHarness& dialog,
                             const std::function<void(BuilderHarness&)>& build,
                             const std::function<void(dialog_driver::DialogDriver&)>& look) {
    dialog.builders = build;
    // The queued action runs while the dialog is open. It lets look read the controls, then
    // presses Escape, which makes DoModal return IDCANCEL.
    user.push(IDD_CUSTOM_SETTINGS, [&](dialog_driver::DialogDriver& driver) {
        if (look) {
            look(driver);
        }
        driver.press_escape();
    });
    return dialog.DoModal();
}

INT_PTR ListBuilderTest::run_ending_in_set_up(BuilderHarness& dialog,
                                              const std::function<void(BuilderHarness&)>& build) {
    // No action is queued, so the builders themselves must end the dialog.
    dialog.builders = build;
    return dialog.DoModal();
}
