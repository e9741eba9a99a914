// Feeds arbitrary bytes to hbc2_extract_table, either as a whole table
// container or as one table wrapped in a valid container, and checks the
// two-call contract: a fill into a buffer of the queried size succeeds and
// reports that size, and a buffer one byte short is refused without a write
// beyond it.
#include "colour/table_extract.h"

#include "tests/support/colour/guarded_buffer.h"
#include "tools/format_writers/colour_tables/table_container_builder.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr const char* table_name = "x_std";

void check_extraction(std::vector<std::uint8_t>& container) {
    const TableBuffer in{static_cast<std::uint32_t>(container.size()), container.data()};
    TableBuffer out{0, nullptr};
    if (hbc2_extract_table(&in, &out, table_name) != 1) {
        return;
    }
    const std::uint32_t size = out.size;
    test_support::GuardedBuffer exact(size);
    out = {size, exact.data()};
    if (hbc2_extract_table(&in, &out, table_name) != 1 || out.size != size ||
        !exact.guards_intact()) {
        std::abort();
    }
    if (size == 0) {
        return;
    }
    test_support::GuardedBuffer short_by_one(size - 1);
    out = {size - 1, short_by_one.data()};
    if (hbc2_extract_table(&in, &out, table_name) != 0 || out.size != size - 1 ||
        !short_by_one.guards_intact()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> rest(data + 1, data + size);
    if (data[0] & 1) {
        std::vector<std::uint8_t> container =
            colour_tables::build_table_container({{table_name, rest, {}, {}}});
        check_extraction(container);
    } else {
        check_extraction(rest);
    }
    return 0;
}
