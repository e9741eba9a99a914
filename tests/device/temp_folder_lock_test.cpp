// A page holds the user's temporary folder from page start, before its first
// table is written, to the end of page end, however page end goes and also
// when the device goes without one. A page of another process waits for it
// meanwhile; both jobs come out as each page gives it alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/scope_exit.h"
#include "platform/host/ht_exception.h"
#include "platform/win/computer_name.h"
#include "tests/device/page_end_fixture.h"
#include "tests/support/platform/file_contents.h"

namespace {

using namespace page_start_fixture;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Whether a page holds the folder: another holder of its lock file would
// have to wait.
bool folder_held(const fs::path& folder) {
    const int descriptor = ::open((folder / "page.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    ::close(descriptor);
    return held;
}

void draw_band(DeviceRun& run) {
    page_end_fixture::Drawn_Page page(run);
    page.rectangle(3, 5, 60, 14);
}

class TempFolderLockTest : public PageEndTest {
  protected:
    void TearDown() override {
        platform::set_computer_name(std::nullopt);
        PageEndTest::TearDown();
    }
};

TEST_F(TempFolderLockTest, HeldFromPageStartToTheEndOfPageEndOnEveryPath) {
    const auto end_page = [](DeviceRun& run) { run.device()->end_picture_all(); };
    const auto folder_at = [this](const char* name) {
        return [this, name] {
            fs::create_directories(temp_folder() / name);
            fs::permissions(temp_folder(), fs::perms::owner_all, fs::perm_options::replace);
        };
    };
    struct Case {
        const char* name;
        // Settings of the page, and files put into the folder before it.
        std::vector<std::pair<std::u16string, std::int32_t>> settings = {};
        std::function<void()> prepare_folder = [] {};
        bool held_after_start = true;
        // How the page ends; the run keeps the device unless this releases it.
        std::function<void(DeviceRun&)> end;
    };
    const Case cases[] = {
        {.name = "a printed page", .end = end_page},
        {.name = "a page refused once its tables were being written",
         .prepare_folder = folder_at("csc2.tbl"),
         .end = end_page},
        {.name = "a page refused before it needed the folder",
         .settings = {{u"ClipID", 999}},
         .held_after_start = false,
         .end = end_page},
        {.name = "a page cancelled before page end",
         .end =
             [](DeviceRun& run) {
                 run.job_status()->cancel_from_query(run.job_status()->cancel_queries() + 1);
                 run.device()->end_picture_all();
             }},
        {.name = "a page end that fails and sends nothing",
         .prepare_folder = folder_at("JXMB.dat"),
         .end = end_page},
        {.name = "a page end that throws",
         .end =
             [this](DeviceRun& run) {
                 const fs::path database = database_path(2100);
                 const fs::path aside = database.string() + ".aside";
                 fs::rename(database, aside);
                 EXPECT_THROW(run.device()->end_picture_all(), HT_Error);
                 fs::rename(aside, database);
             }},
        {.name = "a device released without page end",
         .end = [](DeviceRun& run) { run.drive({}, hostsim::Step::release); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp_folder());
        c.prepare_folder();
        hostsim::PlotBuilder plot = end_plot(colour_rgb, 0);
        for (const auto& [key, value] : c.settings) {
            plot.custom_item(key, value);
        }
        DeviceRun run(plot);
        start_page(run);
        EXPECT_EQ(folder_held(temp_folder()), c.held_after_start);
        if (run.access().job_ok() == 1) {
            draw_band(run);
        }
        c.end(run);
        EXPECT_FALSE(folder_held(temp_folder()));
        plotter_output::reset();
    }
}

TEST_F(TempFolderLockTest, ANewPageOfTheSameDeviceTakesTheFolderAgain) {
    DeviceRun run(end_plot(colour_rgb, 0));
    start_page(run);
    start_next_page(run);
    EXPECT_EQ(run.access().job_ok(), 1) << "a page start without page end keeps no hold of its own";
    EXPECT_TRUE(folder_held(temp_folder()));
    run.device()->end_picture_all();
    EXPECT_FALSE(folder_held(temp_folder()));
}

TEST_F(TempFolderLockTest, ASecondDeviceOfTheProcessIsRefusedRatherThanWaitingForItself) {
    DeviceRun first(end_plot(colour_rgb, 0));
    start_page(first);
    DeviceRun second(end_plot(grey_rgb, 0));
    start_page(second);
    EXPECT_EQ(second.access().job_ok(), 0);
    ASSERT_EQ(page_boxes().size(), 1u);
    EXPECT_EQ(page_boxes()[0].caption, u"Printing failed.");
    EXPECT_EQ(first.access().job_ok(), 1);
    EXPECT_TRUE(folder_held(temp_folder()));
}

// Whether the process waits for a lock: the kernel's list of locks shows
// the waiters of each with "->".
bool waits_for_a_lock(pid_t process) {
    std::ifstream locks("/proc/locks");
    const std::string waiter = " " + std::to_string(process) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The next byte from the pipe within the time; none on its end or when the
// time passes.
std::optional<char> next_byte(int pipe, std::chrono::milliseconds within) {
    pollfd ready{pipe, POLLIN, 0};
    char byte = 0;
    if (::poll(&ready, 1, static_cast<int>(within.count())) != 1 || ::read(pipe, &byte, 1) != 1) {
        return std::nullopt;
    }
    return byte;
}

// The exit code of the process, which must end within a minute; none when it
// does not end normally (it is killed when it does not end at all).
std::optional<int> exit_code(pid_t process) {
    int status = 0;
    for (int tries = 0; tries < 6000; ++tries) {
        if (::waitpid(process, &status, WNOHANG) == process) {
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(process, SIGKILL);
    ::waitpid(process, &status, 0);
    return std::nullopt;
}

TEST_F(TempFolderLockTest, APageOfAnotherProcessWaitsUntilThisPageHasEnded) {
    platform::set_computer_name(u"PLOTHOST");
    const hostsim::PlotBuilder colour_plot = end_plot(colour_rgb, 0);
    const hostsim::PlotBuilder grey_plot = end_plot(grey_rgb, 0);
    // The jobs each page gives alone.
    const auto job_alone = [&](const hostsim::PlotBuilder& plot) {
        DeviceRun run(plot);
        plot_page(run, draw_band);
        const jobcheck::DecodedJob job = sent_job(run);
        EXPECT_TRUE(job.valid()) << job.violation;
        plotter_output::reset();
        return page_end_fixture::without_date(job);
    };
    const Bytes colour_alone = job_alone(colour_plot);
    const Bytes grey_alone = job_alone(grey_plot);
    ASSERT_NE(colour_alone, grey_alone);

    // The other process starts its grey page when told, says so before and
    // after its page start, and keeps the job it sends in a file.
    const fs::path other_job = root.path() / "other.job";
    int go[2];
    int progress[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(go[1]);
        ::close(progress[0]);
        int code = 1;
        try {
            DeviceRun run(grey_plot);
            run.drive({}, hostsim::Step::configuration);
            HT_Document_Info document{};
            char byte = 0;
            if (::read(go[0], &byte, 1) == 1 && ::write(progress[1], "s", 1) == 1) {
                run.device()->begin_picture_all(&document);
                if (::write(progress[1], "b", 1) == 1 && run.access().job_ok() == 1) {
                    draw_band(run);
                    run.device()->end_picture_all();
                    const Bytes& sent = run.plotter_output()->bytes;
                    test_support::write_file(other_job.string(),
                                             std::string(sent.begin(), sent.end()));
                    code = 0;
                }
            }
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    ::close(go[0]);
    ::close(progress[1]);
    // Whatever happens here, the other process is told no more and ends.
    std::optional<int> other_exit;
    const Scope_Exit end_other([&] {
        ::close(go[1]);
        ::close(progress[0]);
        if (!other_exit) {
            other_exit = exit_code(other);
        }
    });

    DeviceRun run(colour_plot);
    start_page(run);
    ASSERT_EQ(run.access().job_ok(), 1);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ASSERT_EQ(next_byte(progress[0], std::chrono::seconds(60)), 's');
    // The other page start must wait for this page: it may not begin first.
    bool waiting = false;
    for (int tries = 0; tries < 6000 && !waiting; ++tries) {
        const std::optional<char> began = next_byte(progress[0], std::chrono::milliseconds(10));
        ASSERT_FALSE(began) << "the other page started while this page held the folder";
        waiting = waits_for_a_lock(other);
    }
    EXPECT_TRUE(waiting);
    draw_band(run);
    run.device()->end_picture_all();
    EXPECT_EQ(next_byte(progress[0], std::chrono::seconds(60)), 'b');
    other_exit = exit_code(other);
    EXPECT_EQ(other_exit, 0);

    const jobcheck::DecodedJob colour_job = sent_job(run);
    ASSERT_TRUE(colour_job.valid()) << colour_job.violation;
    EXPECT_EQ(page_end_fixture::without_date(colour_job), colour_alone);
    const std::string other_bytes = test_support::read_file(other_job.string());
    const jobcheck::DecodedJob grey_job =
        jobcheck::decode_job(Bytes(other_bytes.begin(), other_bytes.end()));
    ASSERT_TRUE(grey_job.valid()) << grey_job.violation;
    EXPECT_EQ(page_end_fixture::without_date(grey_job), grey_alone);
}

} // namespace
