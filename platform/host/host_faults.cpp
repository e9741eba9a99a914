#include "platform/host/host_faults.h"

#include <map>
#include <utility>

namespace host_faults {
namespace {

std::map<std::string, std::exception_ptr>& armed() {
    static std::map<std::string, std::exception_ptr> faults;
    return faults;
}

} // namespace

void throw_once_from(const std::string& operation, std::exception_ptr exception) {
    armed()[operation] = std::move(exception);
}

void reset() {
    armed().clear();
}

void raise_if_armed(const char* operation) {
    if (armed().empty()) {
        return;
    }
    const auto found = armed().find(operation);
    if (found == armed().end()) {
        return;
    }
    const std::exception_ptr exception = std::move(found->second);
    armed().erase(found);
    std::rethrow_exception(exception);
}

} // namespace host_faults
