/*
 * Decodes every sent row of a page into owned byte vectors, one per plane, keeping each row's y;
 * skipped rows get no entry.
 */
#include "tools/jobcheck/decoder/page_rows.h"

#include "tools/jobcheck/decoder/packbits_decoder.h"

#include <optional>

namespace jobcheck {

std::vector<std::uint8_t> decode_plane(const DecodedStream& stream, ByteRange plane) {
    const auto data = bytes_in(stream.bytes, plane);
    // The decoded size is measured first so the vector is exactly as long as the PackBits data
    // expands to; data cut short yields an empty plane.
    const std::optional<std::size_t> size = packbits_decoded_size(data);
    if (!size) {
        return {};
    }
    std::vector<std::uint8_t> decoded(*size);
    packbits_decode(data, decoded);
    return decoded;
}

std::vector<PageRow> decode_page_rows(const DecodedStream& stream) {
    std::vector<PageRow> rows;
    rows.reserve(stream.page.rows.size());
    for (const RasterRow& row : stream.page.rows) {
        // Planes are pushed in plane order, so planes[0] is always the row's first plane.
        PageRow decoded{row.y, {}};
        for (std::uint8_t plane = 0; plane < row.plane_count; ++plane) {
            decoded.planes.push_back(decode_plane(stream, row.planes[plane]));
        }
        rows.push_back(std::move(decoded));
    }
    return rows;
}

} // namespace jobcheck
