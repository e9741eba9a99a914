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

State& state() {
    static State instance;
    return instance;
}

} // namespace

void arm(const Faults& faults) {
    state().armed = faults;
}

const std::vector<std::shared_ptr<Record>>& made() {
    return state().made;
}

void reset() {
    state() = State{};
}

void set_receiver(Receiver receiver) {
    state().receiver = std::move(receiver);
}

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
    m_record->calls.push_back(plotter_output::Call::set_definition);
    m_record->definition = definition;
}

void HT_Std_Plotter_IO::page_start(HT_Document_Info*) {
    m_record->calls.push_back(plotter_output::Call::page_start);
    m_record->open = true;
}

bool HT_Std_Plotter_IO::is_open() const {
    m_record->calls.push_back(plotter_output::Call::is_open);
    return m_record->open && !m_record->faults.not_open;
}

void HT_Std_Plotter_IO::close() {
    m_record->calls.push_back(plotter_output::Call::close);
    m_record->open = false;
}

std::uint32_t HT_Std_Plotter_IO::write(const void* data, std::uint32_t length) {
    plotter_output::Record& record = *m_record;
    try {
        record.calls.push_back(plotter_output::Call::write);
        record.write_sizes.push_back(length);
        std::uint32_t written = length;
        if (record.faults.fail_writes) {
            written = 0;
        } else if (record.faults.short_write_at == static_cast<int>(record.write_sizes.size())) {
            written = length / 2;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (written == 0 || record.faults.discard_bytes) {
            return written;
        }
        if (const plotter_output::Receiver& receiver = plotter_output::state().receiver) {
            receiver(bytes, written);
        } else {
            record.bytes.insert(record.bytes.end(), bytes, bytes + written);
        }
        return written;
    } catch (const std::bad_alloc&) {
        // An output that cannot take the bytes writes none.
        return 0;
    }
}
