/*
 * Gives each page-start test its own temporary folder under its root and fresh copies of the three
 * models' sample databases in the installation. Helpers install changed databases, locate
 * temporary files and start pages. start_page and start_next_page record how many message boxes
 * existed before begin_picture_all, so page_boxes returns only the boxes of the latest page start.
 * TearDown clears the temporary folder setting and the imaging test controls before the base
 * teardown.
 */
#include "tests/device/page_start_fixture.h"

#include <map>
#include <stdexcept>

#include "platform/imaging/imaging_test_controls.h"
#include "platform/win/temp_path.h"

namespace page_start_fixture {

const media_db_builder::Database& sample(int model) {
    // Cached per model for the whole process; std::map keeps references valid across later emplace
    // calls, and callers that change a database copy it first.
    static std::map<int, media_db_builder::Database> databases;
    auto found = databases.find(model);
    if (found == databases.end()) {
        found = databases.emplace(model, sample_data::sample_database(model)).first;
    }
    return found->second;
}

std::filesystem::path sample_file(int model) {
    return std::filesystem::path(RSTDV_SAMPLE_DATABASE_DIR) /
           sample_data::sample_database_file_name(model);
}

media_db_builder::MediaRecord& record_of(media_db_builder::Database& database,
                                         std::uint16_t media_id) {
    // Returns the first record with the id as a reference into the caller's database, so changes
    // go straight into it.
    for (media_db_builder::MediaRecord& record : database.records) {
        if (record.id == media_id) {
            return record;
        }
    }
    // An absent id throws, so a mistyped medium fails the test at once.
    throw std::invalid_argument("no record of medium " + std::to_string(media_id));
}

} // namespace page_start_fixture

void PageStartTest::SetUp() {
    DeviceTest::SetUp();
    // Set before the databases are copied so the device sees this test's folder from its first
    // call.
    use_temp_folder(root.path() / "tmp");
    for (const int model : {2100, 2200, 2300}) {
        // overwrite_existing makes each test start from the sample files even after an earlier
        // test installed a changed database; without it copy_file fails on an existing target.
        std::filesystem::copy_file(page_start_fixture::sample_file(model), database_path(model),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

void PageStartTest::TearDown() {
    // Clears the process-wide temporary folder and the imaging controls so a forced image failure
    // cannot reach the next test.
    platform::set_temp_folder(std::nullopt);
    Atil::TestControls::reset();
    DeviceTest::TearDown();
}

hostsim::PlotBuilder PageStartTest::page_plot(int entry, int resolution, int device_id) {
    // ClipRes follows the resolution: level 1 for 300 dpi (resolution 0), level 2 for 600 dpi.
    return plot()
        .res_color_mem_entry(0, -256, {{300, 300}, {600, 600}})
        .res_color_mem_entry(1, -4, {{300, 300}, {600, 600}})
        .select(entry, resolution)
        .custom_item(u"Device_ID", device_id)
        .custom_item(u"ClipID", page_start_fixture::plain_medium)
        .custom_item(u"ClipOptMode", 2)
        .custom_item(u"PrintQuality", 0)
        .custom_item(u"ClipPrintMethod", 2)
        .custom_item(u"ClipRes", resolution == 0 ? 1 : 2);
}

void PageStartTest::install(int model, const media_db_builder::BuiltDatabase& built) const {
    installation.install_database(sample_data::sample_database_file_name(model), built);
}

void PageStartTest::install(int model, const media_db_builder::Database& database) const {
    install(model, media_db_builder::build_database(database));
}

std::filesystem::path PageStartTest::database_path(int model) const {
    return installation.database_path(sample_data::sample_database_file_name(model));
}

void PageStartTest::use_temp_folder(std::filesystem::path folder) {
    m_temp_folder = std::move(folder);
    platform::set_temp_folder(m_temp_folder);
}

std::filesystem::path PageStartTest::temp_file(std::string_view kind,
                                               std::string_view extension) const {
    return m_temp_folder / (std::string(kind) + "." + std::string(extension));
}

void PageStartTest::start_page(DeviceRun& run) {
    run.drive({}, hostsim::Step::configuration);
    start_next_page(run);
}

void PageStartTest::start_next_page(DeviceRun& run) {
    // Taken before begin_picture_all so that page_boxes counts only what this page start shows.
    m_boxes_before = platform::message_boxes().size();
    run.device()->begin_picture_all(&m_document);
}

std::vector<platform::MessageBoxRecord> PageStartTest::page_boxes() const {
    const auto& boxes = platform::message_boxes();
    return {boxes.begin() + static_cast<std::ptrdiff_t>(m_boxes_before), boxes.end()};
}
