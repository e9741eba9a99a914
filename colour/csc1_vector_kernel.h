#pragma once

#include "colour/csc1_object_head.h"

// The row kernel of a 3-D table for 8-bit RGB samples in and out that
// interpolates eight pixels at once with 32-byte integer vectors, giving
// exactly what the plain kernel gives. Null when the machine has no such
// vectors. Rows with a skip mask go to the plain kernel.
Csc1RowKernel csc1_vector_table_kernel(bool precision_14_bit) noexcept;
