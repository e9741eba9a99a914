/*
 * Implements the standard plotter output as a recorder backed by one process-wide state: the
 * faults to arm into new outputs, the records of all outputs made, and an optional byte receiver.
 * Each output makes a shared record when it is built, copies the currently armed faults into it,
 * registers it and then logs each call there. Write applies the faults, counts and sizes the
 * request, and sends the bytes to the receiver or into the record.
 */
#include "platform/host/ht_plotter_io.h"

#include <new>
#include <utility>

namespace plotter_output {
namespace {

struct State {
    Faults armed;
    std::vector<std::shared_ptr<Record>> made;
    Receiver receiver;
};

// A function-local static, built on first use and shared by every output and by the test controls.
State& state() {
    static State instance;
    return instance;
}

} // namespace

// Only outputs built after this see the new faults; existing ones keep the faults they copied.
void arm(const Faults& faults) {
    state().armed = faults;
}

const std::vector<std::shared_ptr<Record>>& made() {
    return state().made;
}

// Clears faults, records and receiver at once; outputs still alive keep their records through
// their own shared_ptr.
void reset() {
    state() = State{};
}

void set_receiver(Receiver receiver) {
    state().receiver = std::move(receiver);
}

namespace {

// Logs the call, or tells that the record is not whole.
void log(Record& record, Call call) noexcept {
    try {
        record.calls.push_back(call);
    } catch (const std::bad_alloc&) {
        record.out_of_memory = true;
    }
}

} // namespace

} // namespace plotter_output

HT_Plotter_IO::~HT_Plotter_IO() = default;

HT_Std_Plotter_IO::HT_Std_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : m_error_handler(std::move(error_handler)),
      m_record(std::make_shared<plotter_output::Record>()) {
    m_record->faults = plotter_output::state().armed;
    plotter_output::state().made.push_back(m_record);
}

HT_Std_Plotter_IO::~HT_Std_Plotter_IO() = default;

void HT_Std_Plotter_IO::set_definition(HT_Plotter_Definition* definition) {
    plotter_output::log(*m_record, plotter_output::Call::set_definition);
    m_record->definition = definition;
}

void HT_Std_Plotter_IO::page_start(HT_Document_Info*) {
    plotter_output::log(*m_record, plotter_output::Call::page_start);
    m_record->open = true;
}

bool HT_Std_Plotter_IO::is_open() const {
    plotter_output::log(*m_record, plotter_output::Call::is_open);
    // A not_open fault makes this false even after page_start.
    return m_record->open && !m_record->faults.not_open;
}

void HT_Std_Plotter_IO::close() {
    plotter_output::log(*m_record, plotter_output::Call::close);
    m_record->open = false;
}

// With short_write_at 2 and length 7, the second write returns 3. fail_writes takes precedence
// over a short write, and writes counts every call, failed ones included.
std::uint32_t HT_Std_Plotter_IO::write(const void* data, std::uint32_t length) {
    plotter_output::Record& record = *m_record;
    plotter_output::log(record, plotter_output::Call::write);
    try {
        record.write_sizes.push_back(length);
    } catch (const std::bad_alloc&) {
        record.out_of_memory = true;
    }
    ++record.writes;
    std::uint32_t written = length;
    if (record.faults.fail_writes) {
        written = 0;
    } else if (record.faults.short_write_at > 0 &&
               record.writes == static_cast<std::uint64_t>(record.faults.short_write_at)) {
        written = length / 2;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A zero-length or failed write returns before data is read, so data may be null then.
    if (written == 0 || record.faults.discard_bytes) {
        return written;
    }
    try {
        if (const plotter_output::Receiver& receiver = plotter_output::state().receiver) {
            receiver(bytes, written);
        } else {
            record.bytes.insert(record.bytes.end(), bytes, bytes + written);
        }
    } catch (const std::bad_alloc&) {
        // An output that cannot take the bytes writes none; the record that
        // should have kept them says why.
        if (!plotter_output::state().receiver) {
            record.out_of_memory = true;
        }
        return 0;
    }
    return written;
}
