// The files of a page in the temporary folder are made anew: a link at any of
// their names is replaced, never followed, so that what it names outside the
// folder stays as it was and the page prints. The lock file of the folder is
// never replaced (a page of another process may be waiting on it): a link at
// its name refuses the page, and is not followed either.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/page_end_fixture.h"
#include "tests/support/media_database/page_table_kinds.h"
#include "tests/support/platform/file_contents.h"

namespace {

using namespace page_start_fixture;
namespace fs = std::filesystem;

constexpr const char* foreign_bytes = "not the driver's";

// Every file a colour page makes in the temporary folder.
std::vector<std::string> page_file_names() {
    std::vector<std::string> names{"Vral.dat", "JXMB.dat"};
    for (const media_db_fixture::PageTableKind& kind : media_db_fixture::page_table_kinds) {
        names.push_back(std::string(kind.name) + ".dat");
        names.push_back(std::string(kind.name) + ".tbl");
    }
    return names;
}

class TempFileLinksTest : public PageEndTest {
  protected:
    // A fresh temporary folder with a link at each of the names to a file of
    // the same name in a folder outside; the files there exist unless the
    // links name nothing.
    void plant_links(const std::vector<std::string>& names, bool to_nothing) {
        fs::remove_all(temp_folder());
        fs::remove_all(outside());
        fs::create_directories(outside());
        fs::create_directory(temp_folder());
        fs::permissions(temp_folder(), fs::perms::owner_all, fs::perm_options::replace);
        for (const std::string& name : names) {
            if (!to_nothing) {
                test_support::write_file((outside() / name).string(), foreign_bytes);
            }
            fs::create_symlink(outside() / name, temp_folder() / name);
        }
    }

    // The files outside are as they were: there with their bytes, or not
    // there at all.
    void expect_outside_untouched(const std::vector<std::string>& names, bool to_nothing) const {
        for (const std::string& name : names) {
            if (to_nothing) {
                EXPECT_FALSE(fs::exists(outside() / name)) << name;
            } else {
                EXPECT_EQ(test_support::read_file((outside() / name).string()), foreign_bytes)
                    << name;
            }
        }
    }

    fs::path outside() const { return root.path() / "outside"; }
};

TEST_F(TempFileLinksTest, ThePageReplacesALinkAtEachOfItsFilesAndPrints) {
    const std::vector<std::string> names = page_file_names();
    for (const bool to_nothing : {false, true}) {
        SCOPED_TRACE(to_nothing ? "links to nothing" : "links to files");
        plant_links(names, to_nothing);
        DeviceRun run(end_plot(colour_rgb, 0));
        plot_page(run, [](DeviceRun& started) {
            page_end_fixture::Drawn_Page page(started);
            page.rectangle(3, 5, 60, 14);
        });
        EXPECT_TRUE(page_boxes().empty());
        const jobcheck::DecodedJob job = sent_job(run);
        EXPECT_TRUE(job.valid()) << job.violation;
        EXPECT_EQ(job.stream.table_blocks.size(), 6u);
        EXPECT_EQ(run.plotter_output()->bytes, temp_bytes("JXMB.dat"));
        for (const std::string& name : names) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp_folder() / name))) << name;
        }
        expect_outside_untouched(names, to_nothing);
        plotter_output::reset();
    }
}

TEST_F(TempFileLinksTest, ALinkAtTheLockFileRefusesThePageAndIsNotFollowed) {
    const std::vector<std::string> names{"page.lock"};
    for (const bool to_nothing : {false, true}) {
        SCOPED_TRACE(to_nothing ? "a link to nothing" : "a link to a file");
        plant_links(names, to_nothing);
        DeviceRun run(end_plot(colour_rgb, 0));
        plot_page(run, [](DeviceRun& started) { EXPECT_EQ(started.access().job_ok(), 0); });
        ASSERT_EQ(page_boxes().size(), 1u);
        EXPECT_EQ(page_boxes()[0].caption, u"Printing failed.");
        EXPECT_TRUE(page_boxes()[0].text.starts_with(u"A printer driver error has occurred."));
        EXPECT_TRUE(run.plotter_output()->bytes.empty());
        EXPECT_TRUE(fs::is_symlink(temp_folder() / "page.lock"));
        expect_outside_untouched(names, to_nothing);
    }
}

} // namespace
