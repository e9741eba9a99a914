#pragma once

// The parts that the host's plotter containers hold (capability,
// configuration and meta records) are copied, never shared: a container's
// setter keeps a copy of what it is given.
#include <memory>

#include "platform/host/host_faults.h"
#include "platform/host/ht_exception.h"
#include "platform/host/ht_object.h"

template <class Self> class HT_Host_Part : public HT_Object {
  public:
    // A deep copy made with the host's object allocator; null when it gives no memory.
    virtual Self* clone() const { return host_new<Self>(static_cast<const Self&>(*this)); }
};

// A copy of the part, or null for null. A copy that cannot be made throws
// HT_Error 100 located at the operation that needed it.
template <class Part>
std::unique_ptr<Part> copy_of_part(const Part* part, const char16_t* operation) {
    if (part == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Part> copy(part->clone());
    if (!copy) {
        throw HT_Error(nullptr, 100, operation, u"copy", u"");
    }
    return copy;
}

// What every copying setter of the host's containers does: the operation can
// be made to fail on request, then the held part is replaced by a copy.
template <class Part>
void replace_with_copy(std::unique_ptr<Part>& held, const Part* part, const char* operation,
                       const char16_t* location) {
    host_faults::raise_if_armed(operation);
    held = copy_of_part(part, location);
}
