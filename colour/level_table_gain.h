#pragma once

// The gain of one output channel at a balance point (p, q), p in -100..100
// and q in -40..40, interpolated linearly over a fixed triangulation of the
// plane. Fifteen vertices carry the gains:
//   0 (-100, 40)   1 (0, 40)    2 (100, 40)
//   3 (-100, 0)                 4 (100, 0)
//   5 (-100, -40)  6 (0, -40)   7 (100, -40)
//   8 (-36, 0)     9 (36, 0)
//   10 (-36, 40)  11 (36, 40)  12 (-36, -40)  13 (36, -40): on the edges
//   between the corner vertices, derived from them
//   14 (0, 0): always 1.0
inline constexpr int balance_table_vertices = 10;
inline constexpr int balance_vertices = 15;

// Fills vertices 10..14 from vertices 0..9.
void derive_balance_vertices(double (&gains)[balance_vertices]) noexcept;

double balance_gain(const double (&gains)[balance_vertices], int p, int q) noexcept;
