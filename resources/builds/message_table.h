#pragma once

// The bytes of a build's messages.tsv, generated into each resource library.
#include <cstddef>

extern const unsigned char message_table[];
extern const std::size_t message_table_size;
