#pragma once

// Pages started on devices driven by the host simulator, with the sample
// media databases of the three models installed in the printer-driver
// folder and a private temporary folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/ht_device_types.h"
#include "platform/win/message_boxes.h"
#include "tests/device/device_fixture.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/format_writers/media_database/media_db_builder.h"
#include "tools/sample_data/sample_databases.h"

namespace page_start_fixture {

// The plot's resolution-colour-memory entries.
enum Entry : int {
    colour_256 = 0, // 8-bit palette, colour
    colour_rgb = 1, // 32-bit RGB, colour
    monochrome = 2, // bitonal
    grey_256 = 3,   // 8-bit palette, grey
    grey_rgb = 4,   // 32-bit RGB, grey
};

// The medium that every sample database offers, with plain quality levels
// (1 at 300 dpi, 2 and 4 at 600 dpi) in print modes 1 and 2.
inline constexpr std::int32_t plain_medium = 101;
// A photo medium of every model: modes 1, 2 and 4, level 8 at 600 dpi
// without an ed table (print state 16).
inline constexpr std::int32_t photo_medium = 105;

// The sample database of the model as its generator makes it (once per
// process), for tests that change it, and the file written from it at build
// time.
const media_db_builder::Database& sample(int model);
std::filesystem::path sample_file(int model);

// The medium's record in a database.
media_db_builder::MediaRecord& record_of(media_db_builder::Database& database,
                                         std::uint16_t media_id);

} // namespace page_start_fixture

class PageStartTest : public DeviceTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A plot on the five entries at 300 and 600 dpi (resolution 0 and 1)
    // whose settings print the plain medium on the model (Device_ID) with
    // Line Drawing/Text in print mode 2 at its first quality.
    static hostsim::PlotBuilder page_plot(int entry, int resolution, int device_id = 0);

    // Replaces the installed database of the model ("LXDB<model>.CIP").
    void install(int model, const media_db_builder::BuiltDatabase& built) const;
    void install(int model, const media_db_builder::Database& database) const;
    std::filesystem::path database_path(int model) const;

    // The user's temporary folder that the device is given.
    const std::filesystem::path& temp_folder() const { return m_temp_folder; }
    void use_temp_folder(std::filesystem::path folder);
    // The file of the kind's name and extension in the temporary folder.
    std::filesystem::path temp_file(std::string_view kind, std::string_view extension) const;

    // Takes the host's steps up to the establish pass, then starts a page.
    void start_page(DeviceRun& run);
    // Starts one more page on a device that has had its establish pass.
    void start_next_page(DeviceRun& run);

    // The boxes shown since the run's page start began.
    std::vector<platform::MessageBoxRecord> page_boxes() const;

    test_support::TempFolder root;

  private:
    std::filesystem::path m_temp_folder;
    std::size_t m_boxes_before = 0;
    HT_Document_Info m_document{};
};
