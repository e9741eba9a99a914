#include "platform/host/ht_smart_pointer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

namespace smart_pointer_pool {
namespace {

std::unordered_map<const void*, long>& counts() {
    static std::unordered_map<const void*, long> pool;
    return pool;
}

// The objects of which a reference went uncounted for want of memory: their
// counts fall short, so no drop of a reference destroys them. Held without
// allocating; when it is full, no object is destroyed any more.
struct Uncounted {
    std::array<const void*, 4096> objects{};
    std::size_t size = 0;
    bool overflowed = false;

    void add(const void* object) noexcept {
        if (size == objects.size()) {
            overflowed = true;
        } else {
            objects[size++] = object;
        }
    }
    bool holds(const void* object) const noexcept {
        const auto end = objects.begin() + static_cast<std::ptrdiff_t>(size);
        return overflowed || std::find(objects.begin(), end, object) != end;
    }
};

Uncounted g_uncounted;

} // namespace

void add_reference(const void* object) noexcept {
    try {
        ++counts()[object];
    } catch (...) {
        // Without room for the count the reference stays uncounted; the
        // object is then kept alive rather than destroyed early.
        g_uncounted.add(object);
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
    return !g_uncounted.holds(object);
}

long reference_count(const void* object) noexcept {
    const auto found = counts().find(object);
    return found == counts().end() ? 0 : found->second;
}

} // namespace smart_pointer_pool
