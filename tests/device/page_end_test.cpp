// Page end from the page drawn to the job the plotter output gets, through
// the host simulator and the job inspector: with tables that pass colours
// through and neutral settings the printer gets exactly the page drawn, the
// job wraps the stream file and the page's own tables, its header carries
// the settings, and the status window follows the rows and the chunks sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device/job_attributes.h"
#include "device/job_sending.h"
#include "job_output/job_clock.h"
#include "job_output/jxmb_library.h"
#include "media_database/media_database_open.h"
#include "platform/win/computer_name.h"
#include "platform/win/window_manager.h"
#include "plotter_model/mfcdll1_app.h"
#include "resources/builds/language_build.h"
#include "resources/builds/resource_library_dialogs.h"
#include "shared/identity_block.h"
#include "shared/language_tables.h"
#include "shared/table_lookup.h"
#include "tests/device/page_end_fixture.h"
#include "tests/support/platform/file_contents.h"
#include "tools/jobcheck/decoder/packet_layout.h"

namespace {

using page_end_fixture::decoded_raster;
using page_end_fixture::Drawn_Page;
using page_end_fixture::first_difference;
using page_end_fixture::Raster;
using page_end_fixture::without_date;
using namespace page_start_fixture;

std::vector<std::uint8_t> bytes_of(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// Two inked bands with blank rows above, between and below them; the first
// runs through the columns that are never sent.
void draw_bands(Drawn_Page& page) {
    // Rows 15 to 29 and those below row 39 stay blank, so the stream has rows to skip, which the
    // round trip checks through skipped_rows.
    page.rectangle(3, 5, page.W, 14);
    page.rectangle(40, 30, 120, 39);
}

// One page kind: `entry` and `resolution` go to end_plot, and `name` names the instantiated test
// and its failure output.
struct PageCase {
    const char* name;
    int entry;
    int resolution;
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const PageCase& page, std::ostream* out) {
    *out << page.name;
}

class PageEndRoundTripTest : public PageEndTest, public testing::WithParamInterface<PageCase> {};

TEST_P(PageEndRoundTripTest, PrinterGetsThePageDrawnInAJobOfTheStreamAndThePagesTables) {
    DeviceRun run(end_plot(GetParam().entry, GetParam().resolution));
    // The page is built inside the callback because its constructor reads the started device's
    // window and page kind; optional lets it outlive the callback so its expected rows can be read
    // after page end.
    std::optional<Drawn_Page> page;
    plot_page(run, [&](DeviceRun& started) {
        page.emplace(started);
        draw_bands(*page);
    });
    EXPECT_TRUE(page_boxes().empty());

    const jobcheck::DecodedJob job = sent_job(run);
    ASSERT_TRUE(job.valid()) << job.violation;
    const Raster expected = page->expected();
    // The decoded rows are padded to the drawn page's row count and first-plane width, so rows the
    // stream skipped or left out at the bottom compare as blank.
    const Raster got = decoded_raster(job.stream, expected.size(), expected[0][0].size());
    EXPECT_EQ(first_difference(got, expected), "");
    EXPECT_GT(job.stream.page.skipped_rows, 0u);

    // With no copies set, the plotter output holds the job file exactly once.
    EXPECT_EQ(run.plotter_output()->bytes, temp_bytes("JXMB.dat")) << "one copy";
    EXPECT_EQ(job.stream.bytes, temp_bytes("Vral.dat"));
    // 1-bit pages carry no table blocks; every other kind carries six, in this order, each
    // byte-equal to the temporary table file of that name.
    const bool one_bit = GetParam().entry == monochrome;
    const std::vector<std::string> tables =
        one_bit
            ? std::vector<std::string>{}
            : std::vector<std::string>{"ingamma", "csc2", "outgamma", "resoparam", "ed", "index"};
    ASSERT_EQ(job.stream.table_blocks.size(), tables.size());
    for (std::size_t block = 0; block < tables.size(); ++block) {
        EXPECT_EQ(bytes_of(jobcheck::bytes_in(job.stream.bytes, job.stream.table_blocks[block])),
                  temp_bytes(tables[block] + ".tbl"))
            << tables[block];
    }

    // Page end opens the output once and closes it last, and afterwards has released both the job
    // status and the page image.
    const std::vector<plotter_output::Call>& calls = run.plotter_output()->calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), plotter_output::Call::page_start), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), plotter_output::Call::close), 1);
    EXPECT_EQ(calls.back(), plotter_output::Call::close);
    EXPECT_EQ(run.access().job_status(), nullptr);
    EXPECT_EQ(run.access().page_image().m_image, nullptr);
}

// Six page kinds; the lambda makes each case's name the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    PageKinds, PageEndRoundTripTest,
    testing::Values(PageCase{"Palette8", colour_256, 0}, PageCase{"Grey8", grey_256, 1},
                    PageCase{"Colour32", colour_rgb, 0}, PageCase{"Grey32", grey_rgb, 0},
                    PageCase{"OneBit300", monochrome, 0}, PageCase{"OneBit600", monochrome, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes of the job's header: its packets before the first data packet.
std::vector<std::uint8_t> header_of(const jobcheck::DecodedJob& job) {
    // Returns the file's bytes up to the first data packet's offset; a job without a data packet
    // yields an empty header.
    for (const jobcheck::JobPacket& packet : job.packets) {
        if (packet.opcode == jobcheck::opcode::data) {
            return {job.file.begin(),
                    job.file.begin() + static_cast<std::ptrdiff_t>(packet.offset)};
        }
    }
    return {};
}

// value() takes the row as present in the table; the code is narrowed to 16 bits for the attribute
// set's fields.
std::uint16_t code_of(std::span<const OptionRow> table, std::int32_t row) {
    return static_cast<std::uint16_t>(option_code(table, row).value());
}

TEST_F(PageEndTest, HeaderCarriesTheSettings) {
    // A copy of the system clock whose `now` is fixed, so the date the header carries is the same
    // as the one built below.
    const job_output::JobClock fixed_clock = [] {
        job_output::JobClock clock = job_output::system_job_clock();
        clock.now = [] { return std::time_t{1700000000}; };
        return clock;
    }();
    // The previous clock is kept so it can be restored after the expected header is built.
    const job_output::JobClock previous = job_output::set_job_clock(fixed_clock);
    platform::set_computer_name(u"PLOTHOST");
    DeviceRun run(end_plot(colour_rgb, 0)
                      .media_source(u"P1")
                      .media_flag(true)
                      .custom_item(u"DryPage", 3)
                      .custom_item(u"DryScan", 2)
                      .custom_item(u"SaftyLead", 1)
                      .custom_item(u"CutSpeed", 2)
                      .custom_item(u"PaperHeadEdge", 1));
    plot_page(run, [](DeviceRun&) {});
    const jobcheck::DecodedJob job = sent_job(run);
    ASSERT_TRUE(job.valid()) << job.violation;

    // The Part's table of attributes, value by value.
    const LanguageTables& tables = *language_build().tables;
    // The expected header is built with the same attribute library: opened to its defaults, then
    // each field the settings or the run decide is overwritten.
    JXMBAttrSet expected{};
    ASSERT_EQ(JXMBLib_Open(&expected), 0);
    expected.item_4011 = kJobItem4011;
    expected.info_00f0 = 1;
    expected.item_list_lead = 2;
    expected.item_count = 0;
    expected.name_charset = jxmb_charset_ascii;
    std::strcpy(expected.job_name, "TK2100");
    std::strcpy(expected.owner_name, "TK2100 owner");
    std::strcpy(expected.document_name, "TK2100");
    expected.identity_present = 1;
    // The first 32 bytes come from the shared identity block; the 8-byte computer name set above
    // is written at offsets 32 and 48.
    std::copy(g_identity_block.begin(), g_identity_block.begin() + 32, expected.identity_block);
    for (const std::size_t slot : {32u, 48u}) {
        std::memcpy(expected.identity_block + slot, "PLOTHOST", 8);
    }
    expected.paper_source_code = 101;
    std::uint16_t codes[2] = {};
    {
        // The braces end the database opening before the rest is built; the plain medium's two
        // media codes come from the run's own database file.
        MediaDatabaseOpening opening = open_media_database_at(run.access().cip_path());
        ASSERT_TRUE(opening.ok());
        ASSERT_EQ(clip3GetMediaCodes(opening.image.get(), plain_medium, codes), 1);
    }
    expected.media_code_1 = codes[0];
    expected.media_code_2 = codes[1];
    expected.print_mode = 2;
    expected.option_mode = 3;
    expected.media_flag_code = 2;
    expected.trailer_mode = 2;
    expected.attr_275 = 1;
    // Each item is the table's code for the row that the matching custom item set on the run:
    // DryPage 3, DryScan 2, SaftyLead 1 and CutSpeed 2.
    expected.item_1 = code_of(tables.DryPageTable, 3);
    expected.item_2 = code_of(tables.DryScanTable, 2);
    expected.item_3 = code_of(tables.SaftyLeadTable, 1);
    expected.item_9 = code_of(tables.CutSpeedTable, 2);
    expected.item_4 = 18;
    std::uint32_t size = 0;
    // The first call, with no buffer, only reports the size and is expected to return 103; the
    // second fills the buffer and returns 0.
    ASSERT_EQ(JXMBLib_CreateHeader(&expected, nullptr, &size), 103);
    std::vector<std::uint8_t> header(size);
    ASSERT_EQ(JXMBLib_CreateHeader(&expected, header.data(), &size), 0);
    // Clock and computer name are restored so later tests see the system's values.
    job_output::set_job_clock(previous);
    platform::set_computer_name(std::nullopt);

    // Byte-for-byte, date included, which the fixed clock makes possible.
    EXPECT_EQ(header_of(job), header);
}

TEST_F(PageEndTest, SamePageGivesTheSameJobApartFromTheDate) {
    // The computer name is fixed so both jobs carry the same identity block; only the date packet
    // may differ, and without_date zeroes it.
    platform::set_computer_name(u"PLOTHOST");
    std::vector<std::vector<std::uint8_t>> jobs;
    for (int run_number = 0; run_number < 2; ++run_number) {
        DeviceRun run(end_plot(colour_256, 0));
        plot_page(run, [](DeviceRun& started) {
            Drawn_Page page(started);
            draw_bands(page);
        });
        const jobcheck::DecodedJob job = sent_job(run);
        ASSERT_TRUE(job.valid()) << job.violation;
        jobs.push_back(without_date(job));
        // The plotter output is reset so the second run's job is not appended to the first.
        plotter_output::reset();
    }
    platform::set_computer_name(std::nullopt);
    EXPECT_EQ(jobs[0], jobs[1]);
}

// The run starts the page with a medium and quality that write no ed table; a stale ed.tbl written
// between page start and page end must not be sent.
TEST_F(PageEndTest, TablesPageStartDidNotWriteAreNotSent) {
    // The photo medium's best quality in print mode 2 has no ed table.
    DeviceRun run(end_plot(colour_rgb, 1)
                      .custom_item(u"ClipID", photo_medium)
                      .custom_item(u"PrintQuality", 1)
                      .custom_item(u"ClipRes", 8));
    plot_page(run, [&](DeviceRun&) {
        // ASSERT here only returns from the lambda; page end still runs.
        ASSERT_FALSE(std::filesystem::exists(temp_file("ed", "tbl")));
        test_support::write_file(temp_file("ed", "tbl").string(), "an earlier page's table");
    });
    EXPECT_TRUE(page_boxes().empty());
    const jobcheck::DecodedJob job = sent_job(run);
    ASSERT_TRUE(job.valid()) << job.violation;
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const jobcheck::ByteRange& block : job.stream.table_blocks) {
        blocks.push_back(bytes_of(jobcheck::bytes_in(job.stream.bytes, block)));
    }
    // Five blocks, in the round trip's order with ed left out.
    EXPECT_EQ(blocks,
              (std::vector<std::vector<std::uint8_t>>{
                  temp_bytes("ingamma.tbl"), temp_bytes("csc2.tbl"), temp_bytes("outgamma.tbl"),
                  temp_bytes("resoparam.tbl"), temp_bytes("index.tbl")}));
}

// A folder name outside ASCII and with a space; the job must still decode and carry all six
// tables.
TEST_F(PageEndTest, TemporaryFolderNamedInAnyScriptGivesAWholeJob) {
    use_temp_folder(root.path() / "\u4E34\u65F6 \u0422\u0435\u043C\u043F \uD55C");
    DeviceRun run(end_plot(colour_rgb, 0));
    plot_page(run, [](DeviceRun& started) {
        Drawn_Page page(started);
        draw_bands(page);
    });
    EXPECT_TRUE(page_boxes().empty());
    const jobcheck::DecodedJob job = sent_job(run);
    EXPECT_TRUE(job.valid()) << job.violation;
    EXPECT_EQ(job.stream.table_blocks.size(), 6u);
}

TEST_F(PageEndTest, CopiesSendTheJobInChunksWhileTheBarsStep) {
    // Three copies at resolution 1, so the rows are drawn at the higher resolution.
    DeviceRun run(end_plot(colour_rgb, 1).copies(3));
    std::int32_t height = 0;
    plot_page(run, [&](DeviceRun& started) {
        Drawn_Page page(started);
        height = page.H;
        // Enough photo-like rows for a job of more than one large chunk.
        for (std::int32_t top = 0; top + 9 < page.H; top += 10) {
            page.rectangle(0, top, page.W, top + 9);
        }
    });
    const std::vector<std::uint8_t> job = temp_bytes("JXMB.dat");
    ASSERT_GT(job.size(), 65536u);
    // job_chunks splits the job into `full` chunks of `chunk` bytes and a `rest` that may be zero.
    const Job_Chunks chunks = job_chunks(job.size());

    // Each copy is written in the same chunks: full chunk-sized writes, then the rest only when
    // nonzero. For example, a job of 2.5 chunks gives two chunk-sized writes and a half-chunk
    // write per copy, nine writes for three copies.
    std::vector<std::uint8_t> three;
    std::vector<std::uint32_t> sizes;
    for (int copy = 0; copy < 3; ++copy) {
        three.insert(three.end(), job.begin(), job.end());
        sizes.insert(sizes.end(), chunks.full, chunks.chunk);
        if (chunks.rest > 0) {
            sizes.push_back(chunks.rest);
        }
    }
    EXPECT_EQ(run.plotter_output()->bytes, three);
    EXPECT_EQ(run.plotter_output()->write_sizes, sizes);

    // Bars by their place: rows, all copies, this copy.
    std::vector<int> ranges[3];
    int steps[3] = {};
    for (const platform::ProgressBarChange& change : bar_changes) {
        if (change.kind == platform::ProgressBarChange::Kind::range) {
            ranges[change.index].push_back(change.maximum);
        } else if (change.kind == platform::ProgressBarChange::Kind::position) {
            ++steps[change.index];
        }
    }
    // The bars expect full + 1 steps per copy, whether or not `rest` is zero.
    const int per_copy = static_cast<int>(chunks.full + 1);
    EXPECT_EQ(ranges[0], std::vector<int>{height});
    // Ranges may be set more than once, so only the last one is checked for the copy bars.
    EXPECT_EQ(ranges[1].back(), per_copy * 3);
    EXPECT_EQ(ranges[2].back(), per_copy);
    EXPECT_EQ(steps[0], height) << "one step per row";
    EXPECT_EQ(steps[1], per_copy * 3);
    // The per-copy bar steps per_copy times for each of the three copies.
    EXPECT_EQ(steps[2], per_copy * 3);
}

TEST_F(PageEndTest, StatusWindowShowsTheBuildsTextsAboveEveryOtherWindow) {
    struct Seen {
        HWND window = nullptr;
        std::u16string title;
        std::vector<std::u16string> labels;
        platform::WindowPlacement window_placement{};
        std::vector<platform::WindowPlacement> bars;
    } seen;
    // The observer records every change itself, so bar_changes still fills for the checks at the
    // end.
    platform::set_progress_bar_observer([&](const platform::ProgressBarChange& change) {
        bar_changes.push_back(change);
        if (change.kind == platform::ProgressBarChange::Kind::created) {
            seen.bars.push_back(platform::window_placement(change.bar));
        }
        // Only the first position change is captured, while the window is open and its labels hold
        // their texts; later steps would overwrite nothing.
        if (change.kind == platform::ProgressBarChange::Kind::position && seen.title.empty()) {
            seen.window = change.window;
            seen.title = change.title;
            seen.window_placement = platform::window_placement(change.window);
            for (const int label :
                 {IDC_STATUS_IMAGE_PROCESSING, IDC_STATUS_PRINT_PAGES, IDC_STATUS_CURRENT_PAGE}) {
                char16_t text[64] = {};
                // Labels are read into 64 characters, so longer texts would compare truncated.
                GetWindowTextW(GetDlgItem(change.window, label), text, 64);
                seen.labels.push_back(text);
            }
        }
    });
    DeviceRun run(end_plot(colour_256, 0));
    plot_page(run, [](DeviceRun&) {});

    const SharedTexts& texts = language_build().tables->texts;
    EXPECT_EQ(seen.title, texts.status_title);
    EXPECT_EQ(seen.labels,
              (std::vector<std::u16string>{texts.status_image_processing, texts.status_print_pages,
                                           texts.status_current_page}));
    EXPECT_TRUE(seen.window_placement.topmost);
    EXPECT_EQ(seen.window_placement.instance, get_resource_module());
    const DWORD bar_style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    // Three bars 30 units apart, each 450 by 15, owned by the resource module and not topmost.
    EXPECT_EQ(seen.bars, (std::vector<platform::WindowPlacement>{
                             {15, 20, 450, 15, false, get_resource_module(), bar_style},
                             {15, 50, 450, 15, false, get_resource_module(), bar_style},
                             {15, 80, 450, 15, false, get_resource_module(), bar_style}}));
    // Checked after page end: the window and its three bars are gone.
    EXPECT_FALSE(IsWindow(seen.window)) << "closed with the page";
    const auto destroyed = std::count_if(bar_changes.begin(), bar_changes.end(), [](const auto& c) {
        return c.kind == platform::ProgressBarChange::Kind::destroyed;
    });
    EXPECT_EQ(destroyed, 3);
}

TEST_F(PageEndTest, CancelAtARowSendsNothingAndLeavesAWholeStream) {
    constexpr int cancelled_row = 20;
    DeviceRun run(end_plot(colour_rgb, 0));
    plot_page(run, [&](DeviceRun& started) {
        Drawn_Page page(started);
        page.rectangle(0, 0, page.W, page.H - 1);
        // Page end asks once before the page, then once per row.
        HT_Job_Status& status = *started.job_status();
        // Page end's own queries start at the current count plus one: the query before the page,
        // then rows 0 to 19 at +2 to +21, so the query at +22 cancels at row 20 and the stream
        // ends after 20 rows.
        status.cancel_at_query(status.cancel_queries() + 2 + cancelled_row);
    });
    EXPECT_TRUE(page_boxes().empty());
    // Cancelling still closes the output but sends no bytes and counts no copy.
    EXPECT_TRUE(run.plotter_output()->bytes.empty());
    EXPECT_EQ(run.plotter_output()->calls.back(), plotter_output::Call::close);
    EXPECT_EQ(run.access().page_image().m_image, nullptr);
    EXPECT_EQ(run.access().copy_count(), 0);

    // The stream file written up to the cancel still decodes without a violation.
    const jobcheck::DecodedStream stream = jobcheck::decode_stream(temp_bytes("Vral.dat"));
    EXPECT_EQ(stream.violation, "");
    EXPECT_EQ(stream.page.height, static_cast<std::uint64_t>(cancelled_row));
    const auto row_steps = std::count_if(bar_changes.begin(), bar_changes.end(), [](const auto& c) {
        return c.index == 0 && c.kind == platform::ProgressBarChange::Kind::position;
    });
    // 21 row steps for 20 rows: row 20's step happens before its poll cancels.
    EXPECT_EQ(row_steps, cancelled_row + 1) << "the bar steps before the poll";
}

TEST_F(PageEndTest, CancelBeforeThePageSendsNothingAndOpensNoWindow) {
    DeviceRun run(end_plot(colour_256, 0));
    plot_page(run, [](DeviceRun& started) {
        HT_Job_Status& status = *started.job_status();
        // The next query is the one before the page, so page end cancels before any row or window.
        status.cancel_at_query(status.cancel_queries() + 1);
    });
    EXPECT_TRUE(run.plotter_output()->bytes.empty());
    // No bar was created, moved or destroyed.
    EXPECT_TRUE(bar_changes.empty());
    EXPECT_EQ(run.access().page_image().m_image, nullptr);
    EXPECT_EQ(run.access().job_status(), nullptr);
}

TEST_F(PageEndTest, PlotIntoANamedFileIsSentOnce) {
    // With an output file name, three copies still give a single job in the output.
    DeviceRun run(end_plot(grey_256, 0).copies(3).output_name(u"C:\\plots\\page.plt"));
    plot_page(run, [](DeviceRun&) {});
    EXPECT_EQ(run.plotter_output()->bytes, temp_bytes("JXMB.dat"));
}

TEST_F(PageEndTest, ShortWriteAtAnyChunkIsToldToTheJobStatusAndEndsTheWriting) {
    // Each pass makes one more write come up short; the loop ends on the first pass whose armed
    // write is never reached, so every write of both copies gets its turn.
    for (int short_write = 1;; ++short_write) {
        SCOPED_TRACE(testing::Message() << "short write " << short_write);
        plotter_output::arm({.short_write_at = short_write});
        DeviceRun run(end_plot(colour_rgb, 0).copies(2));
        HT_Job_Status* status = nullptr;
        plot_page(run, [&](DeviceRun& started) {
            status = started.job_status();
            Drawn_Page page(started);
            draw_bands(page);
        });
        EXPECT_TRUE(page_boxes().empty());
        const std::vector<std::uint32_t>& sizes = run.plotter_output()->write_sizes;
        const auto told =
            std::count(status->codes().begin(), status->codes().end(), HT_Job_Status::write_failed);
        // Fewer writes than the armed number means no short write happened, so no failure may be
        // reported.
        if (sizes.size() < static_cast<std::size_t>(short_write)) {
            EXPECT_EQ(told, 0);
            break;
        }
        // The short write is the last one made, and the job status gets write_failed exactly once.
        EXPECT_EQ(sizes.size(), static_cast<std::size_t>(short_write)) << "nothing after it";
        EXPECT_EQ(told, 1);
        std::vector<std::uint8_t> two_copies = temp_bytes("JXMB.dat");
        two_copies.insert(two_copies.end(), two_copies.begin(), two_copies.end());
        const std::vector<std::uint8_t>& sent = run.plotter_output()->bytes;
        // What went out is shorter than two copies and equal to their start.
        ASSERT_LT(sent.size(), two_copies.size());
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), two_copies.begin()))
            << "what went out is the start of the copies";
        // Resets the output before the next pass arms its own short write.
        plotter_output::reset();
    }
}

} // namespace
