/*
 * Packs one raster row with PackBits into output, whose size is the capacity, and returns the
 * encoder's result.
 */
#include "device/compress_raster_row.h"

#include "job_output/vralg_packbits.h"

std::int32_t compress_raster_row(const std::uint8_t* data, std::int32_t count,
                                 std::span<std::uint8_t> output) noexcept {
    return VRALG_PackBits(data, count, output.data(), output.size());
}
