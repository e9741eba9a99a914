/*
 * Two process-wide registries of armed test faults, keyed by operation name: an exception per
 * operation, and a set of refusals. Arming again replaces the exception, or leaves a refusal as it
 * was; each firing removes its entry, so it fires once, and reset() clears both.
 */
#include "platform/host/host_faults.h"

#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace host_faults {
namespace {

std::map<std::string, std::exception_ptr>& armed() {
    static std::map<std::string, std::exception_ptr> faults;
    return faults;
}

// std::less<> lets the set be searched with a string_view, without building a std::string.
std::set<std::string, std::less<>>& refusals() {
    static std::set<std::string, std::less<>> armed_refusals;
    return armed_refusals;
}

} // namespace

void throw_once_from(const std::string& operation, std::exception_ptr exception) {
    armed()[operation] = std::move(exception);
}

void refuse_once(const std::string& operation) {
    refusals().insert(operation);
}

void reset() {
    armed().clear();
    refusals().clear();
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

bool refused(const char* operation) {
    if (refusals().empty()) {
        return false;
    }
    const auto found = refusals().find(std::string_view(operation));
    if (found == refusals().end()) {
        return false;
    }
    refusals().erase(found);
    return true;
}

} // namespace host_faults
