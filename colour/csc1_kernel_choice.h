#pragma once

#include "colour/csc1_object_head.h"

#include <cstdint>

// The row kernel for an object's type, normalised flags and pixel layout
// (values other than 1..3 mean RGB).
Csc1RowKernel csc1_choose_kernel(Csc1Type type, std::uint32_t flags, std::uint32_t layout) noexcept;
