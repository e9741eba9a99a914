#pragma once

// Test controls: make a named host operation throw, once, an exception that
// the test prepared (for instance an HT_Error whose trace already holds
// entries), so that the handlers around host calls can be tested; or make
// an operation that reports failure by its result fail, once.
#include <exception>
#include <string>

namespace host_faults {

void throw_once_from(const std::string& operation, std::exception_ptr exception);
// E.g. "HT_Meta_Capabilities::clone" (gives null), "HT_Palette::install" (false).
void refuse_once(const std::string& operation);
void reset();

// Called by the host operations themselves: throws what was armed for the
// operation, if anything, and disarms it.
void raise_if_armed(const char* operation);
// True, once, when a refusal was armed for the operation.
bool refused(const char* operation);

} // namespace host_faults
