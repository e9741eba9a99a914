// The host's standard plotter output while each allocation of its calls
// fails in turn: its record of the calls is the host program's own, so an
// output whose bytes go to a receiver takes them whatever the record gets,
// and one that keeps them in the record fails a write only when it cannot
// keep its bytes, and then says so in the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/host/ht_plotter_class_factory.h"
#include "platform/host/ht_plotter_io.h"
#include "tests/fault_sweeps/fault_injection.h"

namespace plotter_output_memory {
namespace {

// What a receiver took, without memory of its own.
struct Received {
    char bytes[16] = {};
    std::size_t length = 0;
};

// The calls a device makes of its output for one write, with the n-th
// allocation failed; false once there was none to fail. The write's result
// goes to written.
bool page_with_failed_allocation(std::uint64_t n, std::uint32_t& written) {
    const HT_Std_Plotter_Class_Factory factory;
    std::unique_ptr<HT_Plotter_IO> output(factory.HD_Create_Plotter_IO({}));
    fault_injection::fail_nth(fault_injection::Fault::allocation, n);
    output->set_definition(nullptr);
    output->page_start(nullptr);
    EXPECT_TRUE(output->is_open());
    written = output->write("abcd", 4);
    output->close();
    return fault_injection::stop().failed;
}

TEST(PlotterOutputMemory, AReceiverTakesEveryWriteWhateverTheRecordGets) {
    Received received;
    plotter_output::reset();
    plotter_output::set_receiver([&](const std::uint8_t* bytes, std::uint32_t length) {
        std::memcpy(received.bytes + received.length, bytes, length);
        received.length += length;
    });
    std::uint32_t written = 0;
    for (std::uint64_t n = 1; page_with_failed_allocation(n, written); ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        EXPECT_EQ(written, 4u);
        EXPECT_EQ(std::string(received.bytes, received.length), "abcd");
        received.length = 0;
    }
    plotter_output::reset();
}

TEST(PlotterOutputMemory, ARecordWithoutMemoryForTheBytesFailsTheWriteAndSaysWhy) {
    plotter_output::reset();
    std::uint32_t written = 0;
    for (std::uint64_t n = 1; page_with_failed_allocation(n, written); ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        const plotter_output::Record& record = *plotter_output::made().back();
        const std::string kept(record.bytes.begin(), record.bytes.end());
        if (written == 0) {
            EXPECT_TRUE(record.out_of_memory);
            EXPECT_EQ(kept, "");
        } else {
            EXPECT_EQ(written, 4u);
            EXPECT_EQ(kept, "abcd");
        }
    }
    plotter_output::reset();
}

} // namespace
} // namespace plotter_output_memory
