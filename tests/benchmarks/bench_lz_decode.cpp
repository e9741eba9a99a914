// Unpacking speed of compressed table entries on colour-table-like data,
// beside zlib's inflate of the same bytes.
#include "media_database/clip3_lz_decode.h"
#include "tools/format_writers/media_database/lz_encoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Clamps to [0, 1], scales, rounds half up, then writes the high byte first: 0.5 at full scale
// 65535 gives 32768, bytes 0x80 0x00.
void put_u16_be(Bytes& out, double value, double full_scale) {
    const auto v = static_cast<std::uint16_t>(std::clamp(value, 0.0, 1.0) * full_scale + 0.5);
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// An RGB to CMYK grid of 16-bit samples, smooth like a printer's colour table.
Bytes cmyk_grid_16(int nodes) {
    Bytes out;
    for (int r = 0; r < nodes; ++r) {
        for (int g = 0; g < nodes; ++g) {
            for (int b = 0; b < nodes; ++b) {
                // Each channel falls from 1 to 0 across the grid; nodes must be at least 2, or the
                // divisor is zero. With 33 nodes the grid has 35937 points of 8 bytes each, 287496
                // bytes.
                const double c = 1.0 - r / double(nodes - 1);
                const double m = 1.0 - g / double(nodes - 1);
                const double y = 1.0 - b / double(nodes - 1);
                const double k = std::pow(std::min({c, m, y}), 1.8);
                put_u16_be(out, std::pow(c - k * 0.6, 1.1), 65535);
                put_u16_be(out, std::pow(m - k * 0.6, 1.05), 65535);
                put_u16_be(out, y - k * 0.55, 65535);
                put_u16_be(out, k, 65535);
            }
        }
    }
    return out;
}

// The same kind of grid with 8-bit samples.
Bytes cmyk_grid_8(int nodes) {
    Bytes out;
    for (int r = 0; r < nodes; ++r) {
        for (int g = 0; g < nodes; ++g) {
            for (int b = 0; b < nodes; ++b) {
                const double c = 1.0 - r / double(nodes - 1);
                const double m = 1.0 - g / double(nodes - 1);
                const double y = 1.0 - b / double(nodes - 1);
                // Plain grey removal; at 4 bytes per point the 33-node grid takes 143748 bytes.
                const double k = std::min({c, m, y});
                for (const double v : {c - k, m - k, y - k, k}) {
                    out.push_back(static_cast<std::uint8_t>(v * 255 + 0.5));
                }
            }
        }
    }
    return out;
}

// Tone curves of 4096 16-bit entries per ink.
Bytes tone_curves(int inks) {
    Bytes out;
    for (int ink = 0; ink < inks; ++ink) {
        // Gamma runs from 0.8 for ink 0 to 1.85 for ink 7; eight inks of 4096 two-byte entries
        // give 65536 bytes.
        const double gamma = 0.8 + 0.15 * ink;
        for (int i = 0; i < 4096; ++i) {
            put_u16_be(out, std::pow(i / 4095.0, gamma), 65535);
        }
    }
    return out;
}

const Bytes& sample(int kind) {
    // Built once, on the first call, and shared by both benchmarks; kind must be 0, 1 or 2, the
    // range the registrations pass.
    static const Bytes samples[] = {cmyk_grid_16(33), cmyk_grid_8(33), tone_curves(8)};
    return samples[kind];
}

const char* sample_name(int kind) {
    static const char* names[] = {"grid 33^3 x CMYK16", "grid 33^3 x CMYK8",
                                  "curves 8 x 4096 x 16"};
    return names[kind];
}

// Times unpack(packed, output) on the sample of the benchmark's argument and
// reports the unpacked bytes per second.
template <typename Unpack>
void time_unpacking(benchmark::State& state, const Bytes& data, const Bytes& packed,
                    Unpack unpack) {
    // Sized to the sample, so the unpacker has exactly the room it needs; the comparison with the
    // sample runs only after the timed loop, on the last unpacking.
    Bytes output(data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(unpack(packed, output));
        benchmark::ClobberMemory();
    }
    if (output != data) {
        state.SkipWithError("unpacked bytes differ");
    }
    state.SetLabel(sample_name(static_cast<int>(state.range(0))));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    // Packed bytes per unpacked byte, so a smaller value means tighter packing.
    state.counters["ratio"] = double(packed.size()) / double(data.size());
}

void Clip3LzDecode(benchmark::State& state) {
    const Bytes& data = sample(static_cast<int>(state.range(0)));
    time_unpacking(
        state, data, media_db_builder::lz_compress(data), [](const Bytes& code, Bytes& output) {
            return clip3LzDecode(code.data(), static_cast<std::uint32_t>(code.size()),
                                 output.data(), static_cast<std::uint32_t>(output.size()));
        });
}

void ZlibInflate(benchmark::State& state) {
    const Bytes& data = sample(static_cast<int>(state.range(0)));
    // compressBound gives the worst-case size; compress2 lowers packed_size to the real length,
    // and the resize trims the buffer so the ratio counter uses that length.
    uLongf packed_size = compressBound(static_cast<uLong>(data.size()));
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, data.data(), static_cast<uLong>(data.size()), 6) !=
        Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    packed.resize(packed_size);
    time_unpacking(state, data, packed, [](const Bytes& deflated, Bytes& output) {
        // Reset on every call, because uncompress writes the unpacked length back into it.
        uLongf output_size = static_cast<uLongf>(output.size());
        return uncompress(output.data(), &output_size, deflated.data(),
                          static_cast<uLong>(deflated.size()));
    });
}

// Arguments 0 to 2 pick the sample and its label.
BENCHMARK(Clip3LzDecode)->DenseRange(0, 2);
BENCHMARK(ZlibInflate)->DenseRange(0, 2);

} // namespace

BENCHMARK_MAIN();
