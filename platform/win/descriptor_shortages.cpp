/*
 * Counts failed opens whose errno shows that no descriptor was left. The tally and the last such
 * errno sit in one function-local static that every reader and the reset share.
 */
#include "platform/win/descriptor_shortages.h"

#include <cerrno>

namespace platform {
namespace {

struct Shortages {
    std::size_t count = 0;
    int last = 0;
};

Shortages& shortages() noexcept {
    static Shortages noted;
    return noted;
}

} // namespace

bool out_of_descriptors(int error) noexcept {
    return error == EMFILE || error == ENFILE;
}

void note_failed_open(int error) noexcept {
    if (out_of_descriptors(error)) {
        ++shortages().count;
        shortages().last = error;
    }
}

std::size_t descriptor_shortages() noexcept {
    return shortages().count;
}

int last_descriptor_shortage() noexcept {
    return shortages().last;
}

void reset_descriptor_shortages() noexcept {
    // Assigning a value-initialised record sets the count and the last errno back to zero
    // together.
    shortages() = {};
}

} // namespace platform
