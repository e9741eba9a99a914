#pragma once

// HT_Object: the root of the host's object classes and the host's object
// allocator. The allocator gives null instead of throwing, so a
// new-expression whose allocation fails skips the constructor, and a
// constructor that throws returns its memory before the exception passes on.
#include <cstddef>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

class HT_Object {
  public:
    HT_Object() = default;
    HT_Object(const HT_Object&) = default;
    HT_Object& operator=(const HT_Object&) = default;
    virtual ~HT_Object();

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;
};

namespace host_allocator {

// Memory for an object of the given type, or null.
void* allocate(std::size_t size, const std::type_info& type) noexcept;
void release(void* memory) noexcept;

// Test controls. Faults stay armed until reset_faults().
void fail_nth_allocation(int n);                        // 1 = the next allocation, once
bool nth_allocation_pending();                          // armed and not yet reached
void fail_allocations_of(const std::string& type_name); // e.g. "HT_Media_Capabilities"
void reset_faults();

// Live host objects: allocated and not yet released.
std::size_t live_objects();

// Records the type of every released object from now on, in release order.
void start_release_log();
std::vector<std::string> take_release_log();

} // namespace host_allocator

// Makes a T with the host's object allocator. Null when the allocator gives
// no memory (no constructor runs); when the constructor throws, the memory
// goes back to the allocator and the exception passes on unchanged.
template <class T, class... Args> T* host_new(Args&&... args) {
    void* memory = host_allocator::allocate(sizeof(T), typeid(T));
    if (memory == nullptr) {
        return nullptr;
    }
    try {
        return ::new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        host_allocator::release(memory);
        throw;
    }
}
