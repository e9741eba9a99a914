#pragma once

// HT_Smart_Pointer: a counted reference whose counts live in the host's
// pool, keyed by the object's address, so that references made anywhere in
// the process (the host, a plug-in, a test) count together. The last
// release destroys the object through its virtual destructor.
#include <utility>

namespace smart_pointer_pool {

// Counts one reference more. Without memory for the count the reference
// goes uncounted, and the object is then never destroyed.
void add_reference(const void* object) noexcept;
// Drops one reference; true when it was the last one and no reference to the
// object ever went uncounted.
bool drop_reference(const void* object) noexcept;
// References held in the pool for the object (0 when it holds none).
long reference_count(const void* object) noexcept;

} // namespace smart_pointer_pool

template <class T> class HT_Smart_Pointer {
  public:
    HT_Smart_Pointer() noexcept = default;
    explicit HT_Smart_Pointer(T* object) noexcept : m_object(object) { acquire(); }
    HT_Smart_Pointer(const HT_Smart_Pointer& other) noexcept : m_object(other.m_object) {
        acquire();
    }
    template <class U>
    HT_Smart_Pointer(const HT_Smart_Pointer<U>& other) noexcept : m_object(other.get()) {
        acquire();
    }
    HT_Smart_Pointer(HT_Smart_Pointer&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)) {}
    HT_Smart_Pointer& operator=(HT_Smart_Pointer other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~HT_Smart_Pointer() { release(); }

    // Drops this reference; the last one destroys the object.
    void release() noexcept {
        T* object = std::exchange(m_object, nullptr);
        if (object != nullptr && smart_pointer_pool::drop_reference(key(object))) {
            delete object;
        }
    }

    // Drops this reference but never destroys the object, for a reference
    // made to an object that somebody else owns.
    void release_without_destroy() noexcept {
        T* object = std::exchange(m_object, nullptr);
        if (object != nullptr) {
            smart_pointer_pool::drop_reference(key(object));
        }
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

  private:
    static const void* key(const T* object) noexcept { return dynamic_cast<const void*>(object); }

    void acquire() noexcept {
        if (m_object != nullptr) {
            smart_pointer_pool::add_reference(key(m_object));
        }
    }

    T* m_object = nullptr;
};
