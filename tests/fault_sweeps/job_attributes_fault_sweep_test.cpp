// Page end's job attributes, the computer name and the model's names, made
// while the n-th allocation fails (a converter's set-up among them), for
// every n until they no longer reach it: they are the names a run without
// a fault gives, or the want of memory, never a name left blank.
#include "device/job_attributes.h"
#include "job_output/jxmb_library.h"
#include "platform/win/computer_name.h"
#include "shared/identity_block.h"
#include "shared/language_tables.h"
#include "tests/fault_sweeps/fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

namespace {

using fault_injection::Fault;

// What the attributes say of the page's names.
struct Names {
    std::array<std::uint8_t, kIdentityBlockSize> identity{};
    std::string job;
    std::string owner;
    std::string document;
    bool operator==(const Names&) const = default;
};

std::string text_of(const char (&field)[jxmb_text_field_size]) {
    return std::string(field, std::find(field, field + jxmb_text_field_size, '\0'));
}

// The names of the model's job, with the identity block's name slots
// cleared first; none when memory ran out.
std::optional<Names> names_of_a_job() {
    std::fill(g_identity_block.begin() + 32, g_identity_block.end(), 0);
    // No earlier failure's last error may speak for this job's.
    SetLastError(ERROR_SUCCESS);
    JXMBAttrSet set{};
    JXMBLib_Open(&set);
    Job_Attribute_Settings settings{};
    settings.device_id = 2;
    try {
        write_computer_name_into_identity_block();
        fill_job_attributes(set, settings, lang_e::language_tables);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    Names names{{}, text_of(set.job_name), text_of(set.owner_name), text_of(set.document_name)};
    std::copy(std::begin(set.identity_block), std::end(set.identity_block), names.identity.begin());
    return names;
}

class JobAttributesFaultSweep : public testing::Test {
  protected:
    void SetUp() override { platform::set_computer_name(u"PLOTHÖST-7"); }
    void TearDown() override {
        platform::set_computer_name(std::nullopt);
        g_identity_block = identity_before;
    }

    const std::array<std::uint8_t, kIdentityBlockSize> identity_before = g_identity_block;
};

TEST_F(JobAttributesFaultSweep, EveryFailedAllocationGivesTheNamesOrRunsOutOfMemory) {
    const std::optional<Names> named = names_of_a_job();
    ASSERT_TRUE(named);
    ASSERT_EQ(named->job, "TK2300");
    ASSERT_EQ(std::string(named->identity.begin() + 32, named->identity.begin() + 42),
              "PLOTH\xD6ST-7");
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        fault_injection::fail_nth(Fault::allocation, n);
        const std::optional<Names> names = names_of_a_job();
        const fault_injection::Tally tally = fault_injection::stop();
        if (names) {
            EXPECT_TRUE(*names == *named) << "a name differs";
        }
        if (!tally.failed || HasFailure()) {
            EXPECT_TRUE(names) << "without a fault every name is made";
            break;
        }
    }
}

} // namespace
