// The lookup of the printer-driver folder, which callers that throw nothing
// (the media database's opening) rely on, while the n-th allocation fails:
// it finds the folder or reports it missing, and never throws.
#include <gtest/gtest.h>

#include "platform/win/printer_driver_directory.h"
#include "plotter_model/printer_driver_directory.h"
#include "tests/fault_sweeps/fault_injection.h"

namespace {

TEST(DriverFolderLookupFaultSweep, NoFailedAllocationEscapesTheLookup) {
    platform::set_printer_driver_directory(u"\\drivers\\printer-driver");
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        char folder8[MAX_PATH] = {};
        WCHAR folder16[MAX_PATH] = {};
        fault_injection::fail_nth(fault_injection::Fault::allocation, n);
        DriverDirectoryLookup found = DriverDirectoryLookup::too_long;
        EXPECT_NO_THROW(found = look_up_printer_driver_directory(folder8, folder16));
        const fault_injection::Tally tally = fault_injection::stop();
        if (!tally.failed) {
            EXPECT_EQ(found, DriverDirectoryLookup::found);
            EXPECT_STREQ(folder8, "\\drivers\\printer-driver\\3");
            break;
        }
        EXPECT_NE(found, DriverDirectoryLookup::too_long);
    }
    platform::set_printer_driver_directory(std::nullopt);
}

} // namespace
