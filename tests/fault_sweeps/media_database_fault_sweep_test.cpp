#include "media_database/clip3_loader.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_table_fetchers.h"
#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/media_database/database_file.h"
#include "tools/sample_data/sample_databases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using fault_injection::Fault;
using Bytes = std::vector<std::uint8_t>;

// Medium 104 of the sample database has an extra block, whose csc1 table is
// stored compressed: the load, a record body decode and a compressed table
// fetch each take work buffers and read the file.
constexpr std::uint16_t medium = 104;
constexpr MediaModeKey key{2, 1, 1};

// What each step of one use of the database gave; the buffers are made
// before the faults start, at the sizes that a run without faults gives.
struct Use {
    std::uint32_t queried = 0;
    std::uint32_t filled = 0;
    Bytes image;
    std::uint16_t name_length = 0;
    std::array<char, 64> name{};
    std::uint32_t table_queried = 0;
    std::uint32_t table_filled = 0;
    Bytes table;
};

// Loads the image by the two-call protocol, asks for the medium's name and
// fetches its csc1 table by the two-call protocol, stopping at the first step
// that fails. Allocates nothing itself.
void use_database(const char* path, Use& use) {
    use.queried = clip3LoadDatabase(path, nullptr);
    if (use.queried == 0 || use.queried != use.image.size()) {
        return;
    }
    use.filled = clip3LoadDatabase(path, use.image.data());
    if (use.filled == 0) {
        return;
    }
    use.name_length = clip3GetMediaName(use.image.data(), medium, "EN", use.name.data());
    if (use.name_length == 0) {
        return;
    }
    use.table_queried = clip3GetCsc1Table(use.image.data(), medium, &key, nullptr, 0);
    if (use.table_queried == 0 || use.table_queried != use.table.size()) {
        return;
    }
    use.table_filled = clip3GetCsc1Table(use.image.data(), medium, &key, use.table.data(),
                                         static_cast<std::uint32_t>(use.table.size()));
}

Use fresh_use(const Use& reference) {
    Use use;
    use.image.assign(reference.image.size(), 0);
    use.table.assign(reference.table.size(), 0);
    return use;
}

// Each step either failed (0, and nothing after it ran) or gave what the run
// without faults gave.
void expect_failed_or_correct(const Use& use, const Use& reference) {
    const std::uint32_t results[] = {use.queried, use.filled, use.name_length, use.table_queried,
                                     use.table_filled};
    const std::uint32_t expected[] = {reference.queried, reference.filled, reference.name_length,
                                      reference.table_queried, reference.table_filled};
    for (std::size_t step = 0; step < std::size(results); ++step) {
        SCOPED_TRACE(step);
        if (results[step] == 0) {
            const bool later_ran =
                std::any_of(results + step + 1, std::end(results), [](auto r) { return r != 0; });
            EXPECT_FALSE(later_ran);
            return;
        }
        ASSERT_EQ(results[step], expected[step]);
    }
    EXPECT_TRUE(use.image == reference.image) << "the image differs";
    EXPECT_EQ(use.name, reference.name);
    EXPECT_TRUE(use.table == reference.table) << "the table differs";
}

class MediaDatabaseFaults : public testing::TestWithParam<Fault> {
  protected:
    void SetUp() override {
        Use probe;
        probe.image.resize(clip3LoadDatabase(path(), nullptr));
        use_database(path(), probe); // stops at the table, having no buffer for it
        reference_.image.resize(probe.image.size());
        reference_.table.resize(probe.table_queried);
        use_database(path(), reference_);
        ASSERT_NE(reference_.table_filled, 0u);
        ASSERT_EQ(reference_.table_filled, reference_.table.size());
        ASSERT_EQ(std::string(reference_.name.data()), "Heavyweight Coated Paper");
    }

    const char* path() const { return file_.path().c_str(); }

    const media_db_fixture::DatabaseFile file_{
        media_db_builder::build_database(sample_data::sample_database(2200))};
    Use reference_;
};

TEST_P(MediaDatabaseFaults, EveryFailureGivesZeroOrTheCorrectResultAndLeaksNothing) {
    const int descriptors = fault_injection::open_descriptors();
    std::uint64_t n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 10000u);
        SCOPED_TRACE("failing operation " + std::to_string(n));
        Use use = fresh_use(reference_);
        const std::int64_t before = fault_injection::live_allocations();
        fault_injection::fail_nth(GetParam(), n);
        use_database(path(), use);
        const fault_injection::Tally tally = fault_injection::stop();
        EXPECT_EQ(fault_injection::live_allocations(), before);
        EXPECT_EQ(fault_injection::open_descriptors(), descriptors);
        expect_failed_or_correct(use, reference_);
        if (!tally.failed) {
            EXPECT_EQ(use.table_filled, reference_.table_filled);
            break;
        }
    }
    // The seam must have reached the library, or the sweep proved nothing.
    EXPECT_GT(n, 10u);
}

// A table fetch that runs out of memory (for the medium's record, the file's
// path or the compressed code) says so by errno ENOMEM, which a table the
// medium does not have never gives.
TEST_F(MediaDatabaseFaults, AFetchThatRunsOutOfMemoryLeavesErrnoENOMEM) {
    // The ed table needs print state 1: none for the medium in state 16.
    constexpr MediaModeKey no_ed_key{key.mode, key.level, 16};
    errno = 0;
    EXPECT_EQ(clip3GetEdTable(reference_.image.data(), medium, &no_ed_key, nullptr, 0), 0u);
    EXPECT_EQ(errno, 0);

    Bytes table(reference_.table.size());
    const auto capacity = static_cast<std::uint32_t>(table.size());
    std::uint64_t n = 1;
    for (;; ++n) {
        SCOPED_TRACE("failing allocation " + std::to_string(n));
        fault_injection::fail_nth(Fault::allocation, n);
        errno = 0;
        const std::uint32_t queried =
            clip3GetCsc1Table(reference_.image.data(), medium, &key, nullptr, 0);
        const int query_error = errno;
        errno = 0;
        const std::uint32_t filled =
            clip3GetCsc1Table(reference_.image.data(), medium, &key, table.data(), capacity);
        const int fill_error = errno;
        const fault_injection::Tally tally = fault_injection::stop();
        for (const auto& [result, error] :
             {std::pair(queried, query_error), std::pair(filled, fill_error)}) {
            if (result == 0) {
                EXPECT_EQ(error, ENOMEM);
            } else {
                EXPECT_EQ(result, reference_.table_filled);
            }
        }
        if (!tally.failed) {
            EXPECT_TRUE(table == reference_.table) << "the table differs";
            break;
        }
    }
    EXPECT_GT(n, 4u) << "the record, the path and the code each took memory";
}

INSTANTIATE_TEST_SUITE_P(AllocationsAndReads, MediaDatabaseFaults,
                         testing::Values(Fault::allocation, Fault::read_or_write),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return info.param == Fault::allocation ? "Allocation" : "Read";
                         });

} // namespace
