#pragma once

// The standard descriptors (input, output, error) a command was started
// without. Each is held by a descriptor that can be neither read nor written
// (/dev/null opened as a path only), so that no file the command opens
// takes its number and gets what is meant for the standard stream, and a
// name that leads to it (/dev/stdout, /dev/fd/1) is known as one not open.
namespace command_line {

// Holds each standard descriptor that is not open; one that cannot be held
// stays closed.
void hold_closed_standard_descriptors() noexcept;

} // namespace command_line
