#include "colour/level_table_gain.h"

namespace {

// A triangle of the balance plane: the corners (p0, q0) and (p1, q1) of its
// bounding box and its vertices a, b, c. The edge from a to b runs along
// q = q0; the diagonal edge runs from c to b in even triangles and from a to
// c in odd ones.
struct BalanceTriangle {
    double p0, q0, p1, q1;
    int a, b, c;
};

constexpr BalanceTriangle triangles[16] = {
    {-100, 0, -36, 40, 3, 8, 0},   {-100, 40, -36, 0, 0, 10, 8}, {-36, 40, 0, 0, 10, 1, 8},
    {-36, 0, 0, 40, 8, 14, 1},     {0, 0, 36, 40, 14, 9, 1},     {0, 40, 36, 0, 1, 11, 9},
    {36, 40, 100, 0, 11, 2, 9},    {36, 0, 100, 40, 9, 4, 2},    {-100, 0, -36, -40, 3, 8, 5},
    {-100, -40, -36, 0, 5, 12, 8}, {-36, -40, 0, 0, 12, 6, 8},   {-36, 0, 0, -40, 8, 14, 6},
    {0, 0, 36, -40, 14, 9, 6},     {0, -40, 36, 0, 6, 13, 9},    {36, -40, 100, 0, 13, 7, 9},
    {36, 0, 100, -40, 9, 4, 7},
};

// Slopes of the diagonal edges: 40 / 64 and 40 / 36.
constexpr double shallow = 0.625;
constexpr double steep = 1.1111111111111112;

int triangle_of(int p, int q) {
    if (q >= 1) {
        if (p < -36) {
            return q < 40 - shallow * (p + 100) ? 0 : 1;
        }
        if (p < 0) {
            return q < steep * (p + 36) ? 3 : 2;
        }
        if (p < 36) {
            return q < 40 - steep * p ? 4 : 5;
        }
        return q < shallow * (p - 36) ? 7 : 6;
    }
    if (p < -36) {
        return q < shallow * (p + 100) - 40 ? 9 : 8;
    }
    if (p < 0) {
        return q < -steep * (p + 36) ? 10 : 11;
    }
    if (p < 36) {
        return q < steep * p - 40 ? 13 : 12;
    }
    return q < -shallow * (p - 36) ? 14 : 15;
}

} // namespace

void derive_balance_vertices(double (&gains)[balance_vertices]) noexcept {
    gains[10] = gains[0] + (gains[1] - gains[0]) / 100 * 64;
    gains[11] = gains[1] + (gains[2] - gains[1]) / 100 * 36;
    gains[12] = gains[5] + (gains[6] - gains[5]) / 100 * 64;
    gains[13] = gains[6] + (gains[7] - gains[6]) / 100 * 36;
    gains[14] = 1.0;
}

double balance_gain(const double (&gains)[balance_vertices], int p, int q) noexcept {
    const int index = triangle_of(p, q);
    const BalanceTriangle& t = triangles[index];
    const bool odd = index % 2 != 0;
    const double ga = gains[t.a];
    const double gb = gains[t.b];
    const double gc = gains[t.c];
    // Along p the triangle is cut at the fraction s; A lies on its horizontal
    // edge, B on its diagonal edge, D is the height between them.
    const double s = (p - t.p0) / (t.p1 - t.p0);
    const double along_edge = ga + (gb - ga) * s;
    const double along_diagonal = odd ? ga + (gc - ga) * s : gc + (gb - gc) * s;
    const double height = odd ? (t.q1 - t.q0) * s : (t.q0 - t.q1) * s + t.q1 - t.q0;
    if (height == 0) {
        return odd ? ga : gb;
    }
    return along_edge + (q - t.q0) / height * (along_diagonal - along_edge);
}
