#pragma once

// Marks a row loop to be compiled twice, plain and for 32-byte vectors, the
// machine choosing at load time: the compiler vectorises the interleaved
// pixel loops of page end only with the wider instruction set.
#if defined(__x86_64__) && defined(__GNUC__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif
