/*
 * Converts rows of 8-bit RGB through a 3-D table eight pixels at a time with AVX2, and hands
 * masked rows and the last fewer than eight pixels to csc1_table_row. Each block of 24 bytes is
 * first checked against Uniform_Blocks' cache of the last single-colour block. It is then tested
 * for being single-coloured itself, and only otherwise goes to convert_eight, which needs the
 * per-value Steps tables built on the first such block. The target attribute compiles these
 * functions for AVX2 alone, and csc1_vector_table_kernel checks at run time that the processor has
 * it.
 */
#include "colour/csc1_vector_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include "colour/csc1_table_kernel.h"

#include <immintrin.h>

#include <array>
#include <cstring>

#define CSC1_VECTORS __attribute__((target("avx2")))

namespace {

// The byte positions of one sample of eight RGB pixels within their 24
// bytes, as shuffles of bytes 0-15 and of bytes 16-23 (0x80: none).
constexpr std::array<std::uint8_t, 16> sample_shuffle(unsigned sample, bool high) {
    std::array<std::uint8_t, 16> shuffle{};
    for (unsigned k = 0; k < 16; ++k) {
        // Lane k names byte sample + 3k; only the first eight lanes are used, and each falls in
        // exactly one half. For sample 2, k = 4 is byte 14 of the low half and k = 5 is byte 17,
        // entry 1 of the high half, so OR-ing the two shuffles yields all eight bytes.
        const unsigned position = sample + 3 * k;
        const bool here = k < 8 && (high ? position >= 16 : position < 16);
        shuffle[k] = here ? static_cast<std::uint8_t>(position - (high ? 16 : 0)) : 0x80;
    }
    return shuffle;
}

constexpr std::array<std::array<std::uint8_t, 16>, 3> kLowShuffles = {
    sample_shuffle(0, false), sample_shuffle(1, false), sample_shuffle(2, false)};
constexpr std::array<std::array<std::uint8_t, 16>, 3> kHighShuffles = {
    sample_shuffle(0, true), sample_shuffle(1, true), sample_shuffle(2, true)};

// Within each half of 32 bytes: the first three bytes of each of four
// pixels of four bytes, packed to twelve.
constexpr std::array<std::uint8_t, 32> kPackPixels = {
    0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0x80, 0x80, 0x80, 0x80,
    0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0x80, 0x80, 0x80, 0x80};

CSC1_VECTORS __m128i load16(const void* bytes) {
    return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
}

CSC1_VECTORS __m256i load32(const void* bytes) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(bytes));
}

// All ones in the lanes where a >= b, unsigned.
CSC1_VECTORS __m256i at_least(__m256i a, __m256i b) {
    // AVX2 has no unsigned 32-bit compare, so the test is that max(a, b) equals a; this matches
    // the unsigned >= of Csc1Grid::interpolate.
    return _mm256_cmpeq_epi32(_mm256_max_epu32(a, b), a);
}

// The axis steps of the 256 sample values, split into products and
// offsets in bytes.
struct Steps {
    std::int32_t product[3][256];
    // Byte offsets rather than element offsets, so convert_eight can add the three axes' offsets
    // and apply them to the node bytes directly.
    std::int32_t offset[3][256];
};

template <bool Precision14> void prepare_steps(const Csc1Grid<Precision14>& grid, Steps& steps) {
    constexpr std::uint32_t element = sizeof(typename Csc1Grid<Precision14>::Element);
    for (unsigned a = 0; a < 3; ++a) {
        for (std::uint32_t v = 0; v < 256; ++v) {
            const Csc1AxisStep step = grid.locate(
                a, csc1_sample_to_working<std::uint8_t, Precision14>(static_cast<std::uint8_t>(v)));
            steps.product[a][v] = static_cast<std::int32_t>(step.product);
            // Scaled by the element size: a 14-bit grid holds two-byte elements, so an element
            // offset of 40 becomes byte 80.
            steps.offset[a][v] = static_cast<std::int32_t>(step.offset * element);
        }
    }
}

// The 32-bit words at these byte offsets from base, one per lane. Loaded
// one by one: this is faster than the gather instruction on many machines.
CSC1_VECTORS __m256i load_lanes(const std::uint8_t* base, __m256i byte_offset) {
    // The offsets go through an aligned array so that each lane can be read as a scalar; memcpy
    // allows unaligned words.
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), byte_offset);
    alignas(32) std::uint32_t word[8];
    for (unsigned k = 0; k < 8; ++k) {
        std::memcpy(&word[k], base + at[k], sizeof word[k]);
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(word));
}

// The three samples of the grid nodes at these byte offsets.
template <bool Precision14>
CSC1_VECTORS void load_nodes(const std::uint8_t* grid, __m256i offset, __m256i (&sample)[3]) {
    // A node holds four elements, so the 16-bit case reads two 32-bit words. On little-endian x86
    // the first word holds samples 0 and 1 in its low and high halves, and the word 4 bytes on
    // holds sample 2 in its low half.
    if constexpr (Precision14) {
        const __m256i low = _mm256_set1_epi32(0xFFFF);
        const __m256i first = load_lanes(grid, offset);
        const __m256i second = load_lanes(grid, _mm256_add_epi32(offset, _mm256_set1_epi32(4)));
        sample[0] = _mm256_and_si256(first, low);
        sample[1] = _mm256_srli_epi32(first, 16);
        sample[2] = _mm256_and_si256(second, low);
    } else {
        // One word holds all three 8-bit samples in its low three bytes; the fourth byte is
        // dropped.
        const __m256i low = _mm256_set1_epi32(0xFF);
        const __m256i word = load_lanes(grid, offset);
        sample[0] = _mm256_and_si256(word, low);
        sample[1] = _mm256_and_si256(_mm256_srli_epi32(word, 8), low);
        sample[2] = _mm256_and_si256(_mm256_srli_epi32(word, 16), low);
    }
}

// Eight pixels: the same steps, tetrahedra and floors as the plain kernel,
// lane by lane; paper white where all three samples are full scale.
template <bool Precision14>
CSC1_VECTORS void convert_eight(const Csc1Grid<Precision14>& grid, const Steps& steps,
                                const std::uint16_t (&white)[3], const std::uint8_t* pixels,
                                std::uint8_t* out) {
    using P = Csc1Precision<Precision14>;
    alignas(32) std::int32_t lane_product[3][8];
    alignas(32) std::int32_t lane_offset[8];
    // The per-axis tables are looked up as scalars for each lane, and the three byte offsets are
    // summed into the offset of the cell's V000.
    for (unsigned k = 0; k < 8; ++k) {
        const std::uint8_t* pixel = pixels + 3 * k;
        lane_offset[k] =
            steps.offset[0][pixel[0]] + steps.offset[1][pixel[1]] + steps.offset[2][pixel[2]];
        for (unsigned a = 0; a < 3; ++a) {
            lane_product[a][k] = steps.product[a][pixel[a]];
        }
    }
    __m256i product[3];
    for (unsigned a = 0; a < 3; ++a) {
        product[a] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_product[a]));
    }
    const __m256i offset = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_offset));
    // The keys are the raw input bytes; the high load takes only bytes 16 to 23, so no byte past
    // the block is read.
    const __m128i low = load16(pixels);
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + 16));
    __m256i key[3];
    for (unsigned a = 0; a < 3; ++a) {
        const __m128i bytes = _mm_or_si128(_mm_shuffle_epi8(low, load16(kLowShuffles[a].data())),
                                           _mm_shuffle_epi8(high, load16(kHighShuffles[a].data())));
        key[a] = _mm256_cvtepu8_epi32(bytes);
    }
    // The same tetrahedron code as the plain kernel, built from three compare masks ANDed with 1,
    // 2 and 4.
    const __m256i code = _mm256_or_si256(
        _mm256_and_si256(at_least(product[0], product[1]), _mm256_set1_epi32(1)),
        _mm256_or_si256(_mm256_and_si256(at_least(product[1], product[2]), _mm256_set1_epi32(2)),
                        _mm256_and_si256(at_least(product[0], product[2]), _mm256_set1_epi32(4))));
    const __m256i f0 = _mm256_srli_epi32(product[0], P::fraction_shift);
    const __m256i f1 = _mm256_srli_epi32(product[1], P::fraction_shift);
    const __m256i f2 = _mm256_srli_epi32(product[2], P::fraction_shift);
    // After a shift of at least 9, every fraction is below 2^23, so signed min and max order them
    // the same way as unsigned ones would.
    const __m256i f_max = _mm256_max_epi32(f0, _mm256_max_epi32(f1, f2));
    const __m256i f_min = _mm256_min_epi32(f0, _mm256_min_epi32(f1, f2));
    const __m256i f_mid = _mm256_sub_epi32(_mm256_add_epi32(f0, _mm256_add_epi32(f1, f2)),
                                           _mm256_add_epi32(f_max, f_min));

    // The vertex tables count elements; a shift by one doubles them to bytes for two-byte
    // elements.
    constexpr int element_shift = Precision14 ? 1 : 0;
    // The tables have eight entries, exactly one vector, so a lane-wise permute by code picks each
    // lane's vertex without a branch.
    const __m256i first = _mm256_slli_epi32(
        _mm256_permutevar8x32_epi32(load32(grid.first_vertices()), code), element_shift);
    const __m256i second = _mm256_slli_epi32(
        _mm256_permutevar8x32_epi32(load32(grid.second_vertices()), code), element_shift);
    const __m256i far = _mm256_set1_epi32(static_cast<int>(grid.far_corner()) << element_shift);
    const auto* nodes = reinterpret_cast<const std::uint8_t*>(grid.nodes());
    __m256i v000[3];
    __m256i va[3];
    __m256i vb[3];
    __m256i v111[3];
    load_nodes<Precision14>(nodes, offset, v000);
    load_nodes<Precision14>(nodes, _mm256_add_epi32(offset, first), va);
    load_nodes<Precision14>(nodes, _mm256_add_epi32(offset, second), vb);
    load_nodes<Precision14>(nodes, _mm256_add_epi32(offset, far), v111);

    const __m256i full = _mm256_set1_epi32(255);
    // All ones in the lanes where every key is 255, used below to blend paper white over the
    // interpolated result.
    const __m256i is_white = _mm256_and_si256(
        _mm256_cmpeq_epi32(key[0], full),
        _mm256_and_si256(_mm256_cmpeq_epi32(key[1], full), _mm256_cmpeq_epi32(key[2], full)));
    __m256i converted = _mm256_setzero_si256();
    for (unsigned c = 0; c < 3; ++c) {
        const __m256i sum = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_slli_epi32(v000[c], P::result_shift),
                             _mm256_mullo_epi32(_mm256_sub_epi32(va[c], v000[c]), f_max)),
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(vb[c], va[c]), f_mid),
                             _mm256_mullo_epi32(_mm256_sub_epi32(v111[c], vb[c]), f_min)));
        // An arithmetic shift, like the >> on the signed sum in the plain kernel, so negative sums
        // floor the same way.
        __m256i sample = _mm256_srai_epi32(sum, P::result_shift);
        if constexpr (Precision14) {
            // Keeps the low 16 bits, as the plain kernel's uint16_t cast does, then drops six
            // bits, taking 14-bit values to 8.
            sample = _mm256_srli_epi32(_mm256_and_si256(sample, _mm256_set1_epi32(0xFFFF)), 6);
        }
        // Only the low byte of each lane is kept, since each pixel's samples are packed as bytes 0
        // to 2 of its lane.
        sample = _mm256_and_si256(sample, full);
        // blendv selects byte by byte, but the mask fills whole lanes, so whole 32-bit lanes are
        // chosen.
        sample = _mm256_blendv_epi8(sample, _mm256_set1_epi32(white[c] & 0xFF), is_white);
        converted = _mm256_or_si256(converted, _mm256_slli_epi32(sample, static_cast<int>(8 * c)));
    }
    alignas(32) std::uint8_t packed[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(packed),
                       _mm256_shuffle_epi8(converted, load32(kPackPixels.data())));
    // The byte shuffle works inside each 128-bit half, so each half packs four pixels into 12
    // bytes; the two runs sit at 0 and 16 of the packed array.
    std::memcpy(out, packed, 12);
    std::memcpy(out + 12, packed + 16, 12);
}

// Eight pixels of one colour, the block of uniform areas and of paper
// white: converted once and repeated while the same block comes again.
template <bool Precision14> class Uniform_Blocks {
  public:
    Uniform_Blocks(const Csc1Grid<Precision14>& grid, const std::uint16_t (&white)[3]) noexcept
        : m_grid(grid), m_white(white) {}

    // Writes the block when it repeats the last uniform block.
    bool repeat(const std::uint8_t* pixels, std::uint8_t* out) const noexcept {
        // Compares all 24 input bytes with the cached block through XOR; only an exact repeat
        // writes the cached 24 output bytes.
        std::uint64_t words[3];
        std::memcpy(words, pixels, sizeof words);
        if (((words[0] ^ m_in[0]) | (words[1] ^ m_in[1]) | (words[2] ^ m_in[2])) != 0) {
            return false;
        }
        std::memcpy(out, m_out.data(), m_out.size());
        return true;
    }

    // Converts a new uniform block and writes it.
    void write(const std::uint8_t* pixels, std::uint8_t* out) noexcept {
        // The cached input and output are replaced together, so repeat always writes the
        // conversion of the stored bytes.
        std::memcpy(m_in, pixels, sizeof m_in);
        const std::array<std::uint8_t, 3> converted = convert(pixels);
        for (unsigned k = 0; k < 8; ++k) {
            std::memcpy(m_out.data() + 3 * k, converted.data(), 3);
        }
        std::memcpy(out, m_out.data(), m_out.size());
    }

  private:
    std::array<std::uint8_t, 3> convert(const std::uint8_t* pixel) const noexcept {
        // White bypasses the table, as in the plain kernel, and takes its three samples from the
        // head's white.
        if (pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255) {
            return {static_cast<std::uint8_t>(m_white[0]), static_cast<std::uint8_t>(m_white[1]),
                    static_cast<std::uint8_t>(m_white[2])};
        }
        Csc1AxisStep step[3];
        for (unsigned a = 0; a < 3; ++a) {
            step[a] = m_grid.locate(a, csc1_sample_to_working<std::uint8_t, Precision14>(pixel[a]));
        }
        std::uint32_t result[3];
        m_grid.interpolate(step[0], step[1], step[2], result);
        std::array<std::uint8_t, 3> converted{};
        for (unsigned c = 0; c < 3; ++c) {
            converted[c] = csc1_working_to_sample<std::uint8_t, Precision14>(result[c]);
        }
        return converted;
    }

    const Csc1Grid<Precision14>& m_grid;
    const std::uint16_t (&m_white)[3];
    // Starts as the white block, written as white.
    std::uint64_t m_in[3] = {~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};
    // m_white is declared before m_out, so it is bound by the time white_block reads it; an
    // all-255 block is then answered from the cache without a conversion.
    std::array<std::uint8_t, 24> m_out = white_block(m_white);

    static std::array<std::uint8_t, 24> white_block(const std::uint16_t (&white)[3]) noexcept {
        std::array<std::uint8_t, 24> block{};
        for (unsigned k = 0; k < 24; ++k) {
            block[k] = static_cast<std::uint8_t>(white[k % 3]);
        }
        return block;
    }
};

// Whether the 24 bytes of eight pixels repeat the first pixel: each byte
// equals the one three bytes on.
CSC1_VECTORS bool uniform_block(const std::uint8_t* pixels) {
    // The two overlapping compares test bytes 0 to 20 against bytes 3 to 23, so every byte equals
    // the one three on and all eight pixels equal the first. Both loads stay within the 24 bytes.
    const __m128i front = _mm_cmpeq_epi8(load16(pixels), load16(pixels + 3));
    const __m128i back = _mm_cmpeq_epi8(load16(pixels + 5), load16(pixels + 8));
    return (_mm_movemask_epi8(_mm_and_si128(front, back)) & 0xFFFF) == 0xFFFF;
}

template <bool Precision14>
CSC1_VECTORS void vector_table_row(const Csc1Head& head, const std::uint8_t* object, const void* in,
                                   const std::uint8_t* mask, std::uint32_t count,
                                   void* out) noexcept {
    // csc1_table_row with 8-bit samples and layout 0 handles the masked rows and the tail below.
    constexpr auto plain_row = csc1_table_row<std::uint8_t, Precision14, std::uint8_t, 0>;
    if (mask != nullptr) {
        plain_row(head, object, in, mask, count, out);
        return;
    }
    const Csc1Grid<Precision14> grid(head, object);
    Uniform_Blocks<Precision14> uniform(grid, head.white);
    Steps steps;
    bool steps_ready = false;
    const auto* source = static_cast<const std::uint8_t*>(in);
    auto* target = static_cast<std::uint8_t*>(out);
    std::uint32_t i = 0;
    // count - i cannot wrap, as i only grows by 8 while at least 8 pixels remain; the loop leaves
    // fewer than 8 for the plain kernel.
    for (; count - i >= 8; i += 8) {
        const std::uint8_t* pixels = source + 3 * i;
        if (uniform.repeat(pixels, target + 3 * i)) {
            continue;
        }
        // A new uniform block replaces the cache, so a long single-colour area costs one
        // conversion.
        if (uniform_block(pixels)) {
            uniform.write(pixels, target + 3 * i);
            continue;
        }
        // Built on first need, so a row made only of uniform blocks never locates the 768 sample
        // values.
        if (!steps_ready) {
            prepare_steps(grid, steps);
            steps_ready = true;
        }
        convert_eight(grid, steps, head.white, pixels, target + 3 * i);
    }
    // The tail starts the plain kernel afresh at pixel i, with its own colour cache and step
    // tables.
    plain_row(head, object, source + 3 * i, nullptr, count - i, target + 3 * i);
}

} // namespace

Csc1RowKernel csc1_vector_table_kernel(bool precision_14_bit) noexcept {
    // A run-time check of the processor; without AVX2 the caller gets null.
    if (!__builtin_cpu_supports("avx2")) {
        return nullptr;
    }
    return precision_14_bit ? vector_table_row<true> : vector_table_row<false>;
}

#else

// Other compilers and targets have no vector kernel.
Csc1RowKernel csc1_vector_table_kernel(bool) noexcept {
    return nullptr;
}

#endif
