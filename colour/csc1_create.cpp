/*
 * Builds a conversion object in caller memory from a conversion table whose header has been
 * checked. hbc2_create_csc1 normalises the flags, sizes the object and zeroes it. For a table type
 * it lays out the arrays behind the head, reads the node positions and decodes the grid. It then
 * derives each axis's cell index and reciprocal tables and the paper-white corner, all at the
 * working precision Element that the 14-bit flag selects. The head is assembled in a local copy
 * and copied into the object last, with a row kernel chosen for the RGB layout.
 */
#include "colour/big_endian.h"
#include "colour/csc1_conversion.h"
#include "colour/csc1_grid_decoding.h"
#include "colour/csc1_kernel_choice.h"
#include "colour/csc1_object_head.h"
#include "colour/csc1_reduction.h"
#include "colour/csc1_table_header.h"
#include "colour/normalised_colour_flags.h"

#include <cstring>
#include <limits>

namespace {

// Written into the head of every object, table-less ones included.
constexpr std::uint32_t csc1_magic = 0x63736331; // "csc1"

// Places the object's arrays one after another behind the head, each at the
// next address that is a multiple of 32.
class ArrayPlacer {
  public:
    explicit ArrayPlacer(const std::uint8_t* object) : object_(object) {}

    // Returns the offset of a new array of the given byte length and moves the end past it. The
    // padding depends on the object's real address. For example, an object at an address ending in
    // 0x04 with the end at 440 gives address % 32 = 28, 4 bytes of padding and offset 444. This is
    // why a built object must not be moved.
    std::uint32_t place(std::uint64_t bytes) noexcept {
        const auto address = reinterpret_cast<std::uintptr_t>(object_) + end_;
        const std::uint64_t start = end_ + ((32 - address % 32) % 32);
        end_ = start + bytes;
        return static_cast<std::uint32_t>(start);
    }

    std::uint64_t end() const noexcept { return end_; }

  private:
    const std::uint8_t* object_;
    // Arrays start after the whole reserved head, not after sizeof(Csc1Head).
    std::uint64_t end_ = csc1_head_size;
};

template <typename Element> Element* array_at(std::uint8_t* object, std::uint32_t offset) noexcept {
    return reinterpret_cast<Element*>(object + offset);
}

template <typename Element>
const Element* array_at(const std::uint8_t* object, std::uint32_t offset) noexcept {
    return reinterpret_cast<const Element*>(object + offset);
}

// Lays out the node arrays, the grid, the cell index tables and the
// reciprocal arrays; returns the end of the last one.
template <typename Element>
std::uint64_t place_arrays(const std::uint8_t* object, std::uint32_t n, std::uint32_t levels,
                           Csc1Head& head) noexcept {
    // The order and sizes here must match csc1_object_size, which reserves 31 bytes of padding
    // before each of these ten arrays. The grid holds four elements per node.
    ArrayPlacer placer(object);
    for (unsigned a = 0; a < 3; ++a) {
        head.node_offset[a] = placer.place(std::uint64_t{n} * sizeof(Element));
    }
    head.grid_offset = placer.place(std::uint64_t{4} * n * n * n * sizeof(Element));
    for (unsigned a = 0; a < 3; ++a) {
        head.index_offset[a] = placer.place(levels);
    }
    for (unsigned a = 0; a < 3; ++a) {
        head.reciprocal_offset[a] = placer.place(std::uint64_t{n - 1} * sizeof(std::uint32_t));
    }
    return placer.end();
}

template <typename Element>
void read_node_positions(const TableBuffer& table, std::uint32_t n, std::uint8_t* object,
                         const Csc1Head& head) noexcept {
    constexpr bool fine = sizeof(Element) == 2;
    for (unsigned a = 0; a < 3; ++a) {
        Element* positions = array_at<Element>(object, head.node_offset[a]);
        // Each axis stores n big-endian 16-bit positions, and the three axes lie back to back from
        // byte 12. Each position is reduced from 16 bits to the working precision.
        const std::uint8_t* stored = table.data + csc1_node_array_offset + 2 * n * a;
        for (std::uint32_t k = 0; k < n; ++k) {
            positions[k] = static_cast<Element>(
                csc1_reduce_stored(big_endian::read16(stored + 2 * k), 16, fine));
        }
    }
}

// Fills the cell index table and the reciprocal cell widths of each axis;
// fails when the node positions do not rise strictly at the working precision.
template <typename Element>
bool build_axis_tables(std::uint32_t n, std::uint32_t levels, std::uint8_t* object,
                       const Csc1Head& head) noexcept {
    // Reciprocals are fixed-point, with a unit of 1 << 16 at 8-bit precision and 1 << 22 at
    // 14-bit. A cell 128 wide at 8-bit gives 65536 / 128 = 512.
    const std::uint32_t unit = sizeof(Element) == 2 ? 1u << 22 : 1u << 16;
    for (unsigned a = 0; a < 3; ++a) {
        const Element* positions = array_at<Element>(object, head.node_offset[a]);
        for (std::uint32_t k = 1; k < n; ++k) {
            // Rejecting equal or falling positions also keeps every cell width nonzero for the
            // division below.
            if (positions[k] <= positions[k - 1]) {
                return false;
            }
        }
        // Entry v is the cell whose lower node is the last one at or below v,
        // kept inside the grid at both ends.
        std::uint8_t* cell_index = object + head.index_offset[a];
        std::uint32_t cell = 0;
        for (std::uint32_t v = 0; v < levels; ++v) {
            // Positions rise by at least 1, so each step of v crosses at most one node. The cap at
            // n - 2 keeps values at or past the last node in the last cell. For example, 8-bit
            // positions 0, 128 and 255 give cell 0 for v of 0..127 and cell 1 for 128..255.
            if (cell < n - 2 && v >= positions[cell + 1]) {
                ++cell;
            }
            cell_index[v] = static_cast<std::uint8_t>(cell);
        }
        auto* reciprocal = array_at<std::uint32_t>(object, head.reciprocal_offset[a]);
        for (std::uint32_t k = 0; k + 1 < n; ++k) {
            reciprocal[k] = unit / (positions[k + 1] - positions[k]);
        }
    }
    return true;
}

// Paper white: the last grid node, in the output sample width.
template <typename Element>
void set_white_corner(const std::uint8_t* object, std::uint32_t nodes, Csc1Head& head) noexcept {
    const Element* last =
        array_at<const Element>(object, head.grid_offset) + 4 * static_cast<std::size_t>(nodes - 1);
    const bool wide_out = (head.flags & colour_flags::output_16_bit) != 0;
    for (unsigned c = 0; c < 3; ++c) {
        // The 14-bit path converts to the output width the flags choose, while the 8-bit path
        // always yields 8-bit white samples.
        if constexpr (sizeof(Element) == 2) {
            head.white[c] = wide_out ? csc1_working_to_sample<std::uint16_t, true>(last[c])
                                     : csc1_working_to_sample<std::uint8_t, true>(last[c]);
        } else {
            head.white[c] = csc1_working_to_sample<std::uint8_t, false>(last[c]);
        }
    }
}

// Builds the arrays of a table object at the working precision of Element.
// Returns the end of the last array, or 0 when the table is unusable.
template <typename Element>
std::uint64_t build_arrays(const TableBuffer& table, const Csc1TableHeader& header,
                           std::uint8_t* object, Csc1Head& head) noexcept {
    constexpr bool fine = sizeof(Element) == 2;
    // The index tables get one entry per working value, so 256 or 16384 entries.
    constexpr std::uint32_t levels = fine ? csc1_max_14_bit + 1 : csc1_max_8_bit + 1;
    const std::uint32_t n = header.grid_points;
    const std::uint32_t nodes = n * n * n;

    // Offsets are placed before anything is written, because reading and decoding reach the arrays
    // through the offsets in the head.
    const std::uint64_t end = place_arrays<Element>(object, n, levels, head);
    read_node_positions<Element>(table, n, object, head);
    const std::uint32_t grid_start = csc1_grid_data_offset(n);
    // The difference stream's length is not checked with the header, so its truncation is found
    // here. The axis tables come after the grid, and a failure in either gives 0.
    if (!csc1_decode_grid(table.data + grid_start, table.size - grid_start, header.encoding, nodes,
                          fine, object + head.grid_offset) ||
        !build_axis_tables<Element>(n, levels, object, head)) {
        return 0;
    }
    set_white_corner<Element>(object, nodes, head);
    return end;
}

} // namespace

std::uint32_t hbc2_create_csc1(const TableBuffer* table, std::uint32_t flags, void* out) noexcept {
    if (table == nullptr) {
        return 0;
    }
    // Normalising comes before sizing because the 14-bit bit decides element widths and so the
    // size. The normalised word is also what the object keeps.
    flags = colour_flags::normalised(flags);
    Csc1TableHeader header{};
    if (!csc1_check_table_header(*table, header)) {
        return 0;
    }
    const std::uint64_t size = csc1_object_size(header, flags);
    // The size is reported in 32 bits, so a larger object is rejected rather than truncated.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    if (out == nullptr) {
        return static_cast<std::uint32_t>(size);
    }

    auto* object = static_cast<std::uint8_t*>(out);
    // Zeroing the whole object leaves padding and each node's unused fourth grid element at zero.
    std::memset(object, 0, size);
    Csc1Head head{};
    head.flags = flags;
    head.magic = csc1_magic;
    head.version = header.version;
    head.input_count = 3;
    head.type = header.type;
    // gray and blck write one sample per pixel; thrh and table types write three.
    const bool one_channel = header.type == Csc1Type::gray || header.type == Csc1Type::blck;
    head.output_count = one_channel ? 1 : 3;
    head.output_channels = head.output_count;
    head.layout = csc1_layout::rgb;
    // Table-less types have no arrays, so their object is the head alone.
    if (header.type == Csc1Type::table) {
        head.grid_points = static_cast<std::uint8_t>(header.grid_points);
        head.encoding = static_cast<std::uint8_t>(header.encoding);
        const std::uint64_t used = (flags & colour_flags::precision_14_bit) != 0
                                       ? build_arrays<std::uint16_t>(*table, header, object, head)
                                       : build_arrays<std::uint8_t>(*table, header, object, head);
        // A result past size would mean the arrays ran beyond the memory just zeroed for them.
        if (used == 0 || used > size) {
            return 0;
        }
    }
    // The kernel suits the RGB layout set above; hbc2_start_csc1 chooses again for another layout.
    head.row_kernel = csc1_choose_kernel(head.type, flags, head.layout);
    // The head is copied in only once the build has succeeded, so a rejected table leaves the head
    // all zeros.
    csc1_write_head(object, head);
    return static_cast<std::uint32_t>(size);
}
