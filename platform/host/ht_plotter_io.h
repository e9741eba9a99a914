#pragma once

// The host's plotter output: where a device sends its printer job. The
// standard one, made by the host standard factory's HD_Create_Plotter_IO,
// is open from a page start until its close, and keeps a record of every
// call in a shared record that outlives it, so that a test or the host
// simulator can read afterwards what the device sent (or hands the bytes
// to a receiver as they come).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/ht_device_types.h"
#include "platform/host/ht_error_handler.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_smart_pointer.h"

class HT_Plotter_IO : public HT_Object {
  public:
    ~HT_Plotter_IO() override;

    // The definition in force; the output keeps the pointer only.
    virtual void set_definition(HT_Plotter_Definition* definition) = 0;
    virtual void page_start(HT_Document_Info* document) = 0;
    virtual bool is_open() const = 0;
    virtual void close() = 0;
    // The number of bytes written.
    virtual std::uint32_t write(const void* data, std::uint32_t length) = 0;
};

namespace plotter_output {

enum class Call { set_definition, page_start, is_open, close, write };

// How a standard plotter output misbehaves on request, and whether it keeps
// what it is given.
struct Faults {
    int short_write_at = 0;     // this write (1 = the first) writes half its bytes
    bool fail_writes = false;   // every write writes nothing
    bool not_open = false;      // the output reports itself not open
    bool discard_bytes = false; // writes succeed but their bytes are not kept
};

// Everything a standard plotter output was asked, in order. The record is
// the host program's own: when it gets no memory, the output still does
// what it was asked, and the record tells that it is not whole; only bytes
// that it should keep and cannot make the write fail, as the output could
// not take them.
struct Record {
    Faults faults;
    std::vector<Call> calls;
    std::vector<std::uint8_t> bytes;                   // what was written, in order
    std::vector<std::uint32_t> write_sizes;            // the length each write was asked for
    const HT_Plotter_Definition* definition = nullptr; // the last one set
    bool open = false;
    std::uint64_t writes = 0; // the writes asked for
    // Memory ran out for the record: calls, sizes or bytes are missing.
    bool out_of_memory = false;
};

// The faults every output made from now on starts with (until reset).
void arm(const Faults& faults);
// The records of the outputs made since the last reset, in order of making.
const std::vector<std::shared_ptr<Record>>& made();
void reset();

// A host program that passes the job on as it arrives instead of keeping
// it: while a receiver is set, the bytes every output writes go to it, in
// order, and no record keeps them (the record still logs each call and its
// size, as far as it has memory). A receiver that runs out of memory
// (std::bad_alloc) makes the write write nothing, as an output that cannot
// take the bytes does. An empty receiver (and reset) lets the records keep
// the bytes again.
using Receiver = std::function<void(const std::uint8_t* bytes, std::uint32_t length)>;
void set_receiver(Receiver receiver);

} // namespace plotter_output

class HT_Std_Plotter_IO : public HT_Plotter_IO {
  public:
    explicit HT_Std_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    ~HT_Std_Plotter_IO() override;

    void set_definition(HT_Plotter_Definition* definition) override;
    void page_start(HT_Document_Info* document) override;
    bool is_open() const override;
    void close() override;
    std::uint32_t write(const void* data, std::uint32_t length) override;

  private:
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    std::shared_ptr<plotter_output::Record> m_record;
};
