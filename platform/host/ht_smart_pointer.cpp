#include "platform/host/ht_smart_pointer.h"

#include <unordered_map>

namespace smart_pointer_pool {
namespace {

std::unordered_map<const void*, long>& counts() {
    static std::unordered_map<const void*, long> pool;
    return pool;
}

} // namespace

void add_reference(const void* object) noexcept {
    try {
        ++counts()[object];
    } catch (...) {
        // Without room for the count the reference stays uncounted; the
        // object is then kept alive rather than destroyed early.
    }
}

bool drop_reference(const void* object) noexcept {
    const auto found = counts().find(object);
    if (found == counts().end()) {
        return false;
    }
    if (--found->second > 0) {
        return false;
    }
    counts().erase(found);
    return true;
}

long reference_count(const void* object) noexcept {
    const auto found = counts().find(object);
    return found == counts().end() ? 0 : found->second;
}

} // namespace smart_pointer_pool
