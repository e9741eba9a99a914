// The Custom Properties dialog while the n-th allocation fails, for every n
// until the run no longer reaches it: of the whole run, opened and
// confirmed at once, and of its OK alone. No run ends in a crash or in a
// failure other than the want of memory, and an OK either writes every
// setting or, reported by std::bad_alloc, none.
#include "tests/fault_sweeps/fault_injection.h"
#include "tests/ui/custom_settings_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>

#include "platform/win/modal_loop.h"
#include "platform/win/user_input.h"
#include "platform/win/window_manager.h"
#include "tools/hostsim/plot_builder.h"
#include "ui/resource_ids.h"

namespace {

using fault_injection::Fault;
using namespace settings_fixture;
using Items = std::map<std::u16string, std::int32_t>;

// A value that no setting of the plot has.
constexpr std::int32_t untouched = -7;

class CustomSettingsFaultSweep : public CustomSettingsTest {
  protected:
    // The colour plot whose stored medium, Beta, the dialog corrects to
    // Alpha, the first listed.
    static HT_Smart_Pointer<HT_Plotter_Definition> made_definition() {
        hostsim::PlotBuilder builder;
        builder.res_color_mem_entry(1, 4, {{300, 300}}).media_source(u"P0");
        for (const CustomKey key : shown_keys()) {
            builder.custom_capability(custom_key_name(key));
        }
        for (const auto& [key, value] : with(stored_settings(), {{CustomKey::ClipID, beta}})) {
            builder.custom_item(custom_key_name(key), value);
        }
        return builder.standard_definition();
    }

    static HT_Custom_Configurations& items_of(const HT_Smart_Pointer<HT_Plotter_Definition>& made) {
        return *made->get_plotter_configuration()->get_custom_configuration();
    }

    // The values of the items OK writes (all but Device_ID), by key.
    static Items written_items(const HT_Smart_Pointer<HT_Plotter_Definition>& made) {
        Items items;
        for (const HT_Custom_Config_Item& item : items_of(made).get_items()) {
            if (item.get_key() != u"Device_ID") {
                items[item.get_key()] = item.get_custom_data()->get_long_value();
            }
        }
        return items;
    }

    // Runs the dialog on the definition; true when it throws std::bad_alloc.
    static bool runs_out_of_memory(const HT_Smart_Pointer<HT_Plotter_Definition>& made,
                                   INT_PTR& result) {
        try {
            CDlgCustomSettings dialog(made);
            result = dialog.DoModal();
        } catch (const std::bad_alloc&) {
            return true;
        }
        return false;
    }
};

TEST_F(CustomSettingsFaultSweep, EveryFailedAllocationOfARunEndsTheDialogOrRunsOutOfMemory) {
    // The user presses OK once the dialog is open.
    platform::set_dialog_user(
        [](HWND dialog) { platform::user_input::click(GetDlgItem(dialog, IDOK)); });
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        const HT_Smart_Pointer<HT_Plotter_Definition> made = made_definition();
        INT_PTR result = 0;
        fault_injection::fail_nth(Fault::allocation, n);
        const bool out_of_memory = runs_out_of_memory(made, result);
        const fault_injection::Tally tally = fault_injection::stop();
        if (!out_of_memory) {
            EXPECT_TRUE(result == IDOK || result == IDCANCEL) << result;
        }
        if (!tally.failed || HasFailure()) {
            EXPECT_EQ(result, IDOK) << "the dialog without a fault is confirmed";
            break;
        }
    }
}

TEST_F(CustomSettingsFaultSweep, EveryFailedAllocationOfOKWritesAllSettingsOrNone) {
    std::uint64_t n = 0;
    fault_injection::Tally tally;
    HT_Smart_Pointer<HT_Plotter_Definition> made;
    // Once the dialog is set up, every item it will write is set apart,
    // then OK is pressed while the n-th allocation fails.
    platform::set_dialog_user([&](HWND dialog) {
        for (const auto& [key, value] : written_items(made)) {
            items_of(made).find(key)->get_custom_data()->set_long_value(untouched);
        }
        fault_injection::fail_nth(Fault::allocation, n);
        try {
            platform::user_input::click(GetDlgItem(dialog, IDOK));
        } catch (...) {
            tally = fault_injection::stop();
            throw;
        }
        tally = fault_injection::stop();
    });
    made = made_definition();
    INT_PTR result = 0;
    ASSERT_FALSE(runs_out_of_memory(made, result));
    ASSERT_EQ(result, IDOK);
    const Items confirmed = written_items(made);
    ASSERT_EQ(confirmed.size(), 26u);
    for (n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        made = made_definition();
        result = 0;
        if (runs_out_of_memory(made, result)) {
            for (const auto& [key, value] : written_items(made)) {
                EXPECT_EQ(value, untouched) << "a failed OK wrote " << testing::PrintToString(key);
            }
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(written_items(made), confirmed) << "OK writes every setting";
        }
        if (!tally.failed || HasFailure()) {
            EXPECT_EQ(result, IDOK) << "OK without a fault is confirmed";
            break;
        }
    }
}

} // namespace
