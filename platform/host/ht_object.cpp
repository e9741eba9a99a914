/*
 * Backs HT_Object's new and delete with malloc and free, keeping a map from each live block to its
 * type name. Tests use it to count live objects, log release order and make chosen allocations
 * fail. All of this state sits in one function-local static, made on first use.
 */
#include "platform/host/ht_object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <unordered_map>

namespace {

struct AllocatorState {
    std::unordered_map<void*, std::string> live;
    int fail_countdown = 0;
    std::vector<std::string> failing_types;
    bool logging_releases = false;
    std::vector<std::string> release_log;
};

// A function-local static, so allocations made during static initialisation find the state already
// built.
AllocatorState& state() {
    static AllocatorState instance;
    return instance;
}

// Falls back to the raw implementation name when demangling fails; the unique_ptr frees the buffer
// that demangling allocated.
std::string readable_name(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

// The countdown is checked first. Each allocation lowers it, and the one that brings it to 0 fails
// once: with n = 3, the third allocation fails.
bool injected_failure(const std::string& type_name) {
    AllocatorState& s = state();
    if (s.fail_countdown > 0 && --s.fail_countdown == 0) {
        return true;
    }
    for (const std::string& failing : s.failing_types) {
        if (failing == type_name) {
            return true;
        }
    }
    return false;
}

} // namespace

HT_Object::~HT_Object() = default;

// The type passed here is always HT_Object, so objects made with plain new are logged and matched
// under that name; only host_new passes the real type.
void* HT_Object::operator new(std::size_t size) noexcept {
    return host_allocator::allocate(size, typeid(HT_Object));
}

void HT_Object::operator delete(void* memory) noexcept {
    host_allocator::release(memory);
}

namespace host_allocator {

void* allocate(std::size_t size, const std::type_info& type) noexcept {
    try {
        std::string name = readable_name(type);
        if (injected_failure(name)) {
            return nullptr;
        }
        // malloc(0) may return null, so a zero size asks for 1 byte and null keeps meaning
        // failure.
        void* memory = std::malloc(size == 0 ? 1 : size);
        if (memory == nullptr) {
            return nullptr;
        }
        try {
            state().live.emplace(memory, std::move(name));
        } catch (...) {
            // No room to record it: the object is not made at all.
            std::free(memory);
            return nullptr;
        }
        return memory;
    } catch (...) {
        return nullptr;
    }
}

// An address missing from the map is still freed.
void release(void* memory) noexcept {
    if (memory == nullptr) {
        return;
    }
    AllocatorState& s = state();
    const auto found = s.live.find(memory);
    if (found != s.live.end()) {
        if (s.logging_releases) {
            try {
                s.release_log.push_back(found->second);
            } catch (...) {
                // The log is a test aid; losing an entry must not leak the object.
            }
        }
        s.live.erase(found);
    }
    std::free(memory);
}

void fail_nth_allocation(int n) {
    state().fail_countdown = n;
}

bool nth_allocation_pending() {
    return state().fail_countdown > 0;
}

void fail_allocations_of(const std::string& type_name) {
    state().failing_types.push_back(type_name);
}

// Live records and the release log are left untouched.
void reset_faults() {
    state().fail_countdown = 0;
    state().failing_types.clear();
}

std::size_t live_objects() {
    return state().live.size();
}

void start_release_log() {
    state().logging_releases = true;
    state().release_log.clear();
}

// Stops logging and hands back the entries, leaving the log empty.
std::vector<std::string> take_release_log() {
    AllocatorState& s = state();
    s.logging_releases = false;
    return std::exchange(s.release_log, {});
}

} // namespace host_allocator
