#pragma once

// The Custom Properties list builders run in the dialog's set-up, on media
// databases installed in a printer-driver folder of the test's own.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/media_database/fixtures.h"
#include "tests/support/plotter_model/printer_driver_folder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/dlg_custom_settings.h"

namespace list_fixture {

// Paper-source masks: what paper source 0 of every model lists, and what
// paper source 3 of models 0 and 1 lists.
inline constexpr std::uint16_t source_0 = 0x0100;
inline constexpr std::uint16_t source_3 = 0x0010;

// A visible medium with an English name (index 0 of the databases'
// language list; French is index 1).
media_db_builder::MediaRecord medium(std::uint16_t id, const std::string& english_name,
                                     std::uint16_t source_mask = source_0);

// A priority entry offering the colour modes of `flags`, with levels of the
// modes given as (mode, level, resolution code: 1 at 300 dpi, 2 at 600).
struct Level {
    std::uint16_t mode;
    std::uint16_t level;
    std::uint16_t resolution_code;
};
media_db_builder::PriorityEntry entry(std::uint32_t key, std::uint32_t flags,
                                      std::initializer_list<Level> levels = {},
                                      std::uint16_t default_mode = 0);

// The medium offering the entries, with its priority mask from their keys.
media_db_builder::MediaRecord with_entries(media_db_builder::MediaRecord record,
                                           std::vector<media_db_builder::PriorityEntry> entries);

media_db_builder::Database database_of(std::vector<media_db_builder::MediaRecord> records);

// A list and its label as the user sees them, the entries' item data, and
// what its builder returned.
struct ShownList {
    std::int32_t result = 0;
    std::vector<std::u16string> names;
    std::vector<LPARAM> data;
    bool enabled = false;
    bool label_enabled = false;
};
void look_at(const dialog_driver::DialogDriver& driver, int list_id, int label_id,
             ShownList& shown);

} // namespace list_fixture

// The dialog, whose set-up runs the builders a test gives it.
class BuilderHarness : public CDlgCustomSettings {
  public:
    BuilderHarness() : CDlgCustomSettings(HT_Smart_Pointer<HT_Plotter_Definition>()) {}

    // The class library's set-up, then the builders.
    BOOL OnInitDialog() override;

    std::function<void(BuilderHarness&)> builders;
    HWND window = nullptr;
};

class ListBuilderTest : public UiTest {
  protected:
    // The database as the file of every model (LXDB2100/2200/2300.CIP).
    void install(const media_db_builder::Database& database) const;

    // Runs the dialog: its set-up runs `build`; while the dialog is still
    // open `look` sees it, then it is closed with Escape.
    INT_PTR run(BuilderHarness& dialog, const std::function<void(BuilderHarness&)>& build,
                const std::function<void(dialog_driver::DialogDriver&)>& look = {});
    // Runs the dialog whose set-up is to end it (a dialog left open fails
    // the test).
    INT_PTR run_ending_in_set_up(BuilderHarness& dialog,
                                 const std::function<void(BuilderHarness&)>& build);

    plotter_fixture::PrinterDriverFolder printers;
};
