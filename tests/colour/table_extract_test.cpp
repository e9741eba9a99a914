/*
 * Tests hbc2_extract_table, which finds a named table in a byte container. With a null output
 * pointer it reports only the table's size, and with a buffer it copies the table into that
 * buffer. query, query_size and fill wrap the two modes: fill asks for the size first and then
 * copies into a buffer of exactly that size. Containers come from build_table_container, and
 * forged rebuilds a valid two-entry layout with one field changed. The tests cover header and
 * directory checks, missing arguments, name matching, entry bounds and output capacity.
 */
#include "colour/table_extract.h"

#include "tests/support/colour/guarded_buffer.h"
#include "tools/format_writers/colour_tables/table_container_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using colour_tables::build_table_container;
using colour_tables::TableContainerEntryLayout;
using colour_tables::TableContainerLayout;
using test_support::GuardedBuffer;

using test_support::untouched_size;

// Copies the characters without any terminator, so "standard" gives eight bytes.
std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Sets out.data to null so the call is a size query; out.size keeps whatever the caller put there.
std::int32_t query(std::vector<std::uint8_t>& container, const char* name, TableBuffer& out) {
    const TableBuffer in{static_cast<std::uint32_t>(container.size()), container.data()};
    out.data = nullptr;
    return hbc2_extract_table(&in, &out, name);
}

// Copies size back even when the call fails, so a caller that seeds out.size with untouched_size
// can check that a rejected call leaves it alone.
std::int32_t query_size(std::vector<std::uint8_t> container, const char* name,
                        std::uint32_t& size) {
    TableBuffer out{untouched_size, nullptr};
    const std::int32_t result = query(container, name, out);
    size = out.size;
    return result;
}

// Returns an empty vector when the name is not found, and also for a table that is found but
// empty, so callers must check the found result first.
std::vector<std::uint8_t> fill(std::vector<std::uint8_t>& container, const char* name) {
    std::uint32_t size = 0;
    if (query_size(container, name, size) != 1) {
        return {};
    }
    std::vector<std::uint8_t> table(size);
    const TableBuffer in{static_cast<std::uint32_t>(container.size()), container.data()};
    TableBuffer out{size, table.data()};
    // The capacity equals the reported size, so the copy must succeed and leave out.size at that
    // size.
    EXPECT_EQ(hbc2_extract_table(&in, &out, name), 1);
    EXPECT_EQ(out.size, size);
    return table;
}

// Holds a 10-byte table followed by an 8-byte table; queries for "x_std" reach the second
// directory entry, so the count checks matter.
TableContainerLayout two_table_container() {
    TableContainerLayout layout;
    layout.entries = {{"h_srgb_per", bytes_of("perceptual"), {}, {}},
                      {"x_std", bytes_of("standard"), {}, {}}};
    return layout;
}

struct ContainerCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool accepted;
};

std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Starts from the valid two-entry layout, applies one change, and rebuilds, so each case differs
// from a valid container in a single field.
std::vector<std::uint8_t> forged(void (*change)(TableContainerLayout&)) {
    TableContainerLayout layout = two_table_container();
    change(layout);
    return build_table_container(layout);
}

TEST(TableExtractContainer, HeaderAndDirectoryChecks) {
    const std::vector<std::uint8_t> valid = build_table_container(two_table_container());
    // The cut points trace the layout: under 32 bytes fails, 32 to 39 bytes fails, and the
    // directory starts at 40 with 40 bytes per entry, so two entries end at 120 and 119 bytes
    // fails. Versions 0030 through 003z pass, while '/' sits just below '0' and '{' just above
    // 'z'. A count of 1 drops "x_std" from the search.
    const std::vector<ContainerCase> cases = {
        {"valid", valid, true},
        {"31 bytes", truncated(valid, 31), false},
        {"32 bytes: no room for the count", truncated(valid, 32), false},
        {"39 bytes: no room for the directory", truncated(valid, 39), false},
        {"directory cut short", truncated(valid, 40 + 40 * 2 - 1), false},
        {"first magic", forged([](TableContainerLayout& s) { s.first_magic = "CTSJ"; }), false},
        {"second magic", forged([](TableContainerLayout& s) { s.second_magic = "HBC3"; }), false},
        {"version 003/ below 0030", forged([](TableContainerLayout& s) { s.version = "003/"; }),
         false},
        {"version 0030", forged([](TableContainerLayout& s) { s.version = "0030"; }), true},
        {"version 003z", forged([](TableContainerLayout& s) { s.version = "003z"; }), true},
        {"version 003{ above 003z", forged([](TableContainerLayout& s) { s.version = "003{"; }),
         false},
        {"version 0130", forged([](TableContainerLayout& s) { s.version = "0130"; }), false},
        {"byte 31", forged([](TableContainerLayout& s) { s.marker = 0x1B; }), false},
        {"count 0", forged([](TableContainerLayout& s) { s.count = 0; }), false},
        {"count beyond the container", forged([](TableContainerLayout& s) { s.count = 3; }), false},
        {"count 1 hides the second entry", forged([](TableContainerLayout& s) { s.count = 1; }),
         false},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> copy = c.bytes; // exact size, so a read past it is caught
        std::uint32_t size = untouched_size;
        EXPECT_EQ(query_size(copy, "x_std", size), c.accepted ? 1 : 0);
        // An accepted container reports 8, the length of "standard"; a rejected one must leave the
        // size untouched.
        EXPECT_EQ(size, c.accepted ? 8u : untouched_size);
    }
}

// Each call lacks one input: the container, the output, the name, the container's data, or a
// non-zero container size. None of the five calls may write out.size.
TEST(TableExtractContainer, MissingArgumentsFail) {
    std::vector<std::uint8_t> bytes = build_table_container(two_table_container());
    TableBuffer container{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
    TableBuffer out{untouched_size, nullptr};
    EXPECT_EQ(hbc2_extract_table(nullptr, &out, "x_std"), 0);
    EXPECT_EQ(hbc2_extract_table(&container, nullptr, "x_std"), 0);
    EXPECT_EQ(hbc2_extract_table(&container, &out, nullptr), 0);
    TableBuffer no_data{container.size, nullptr};
    EXPECT_EQ(hbc2_extract_table(&no_data, &out, "x_std"), 0);
    TableBuffer empty{0, bytes.data()};
    EXPECT_EQ(hbc2_extract_table(&empty, &out, "x_std"), 0);
    EXPECT_EQ(out.size, untouched_size);
}

struct LookupCase {
    const char* what;
    std::vector<TableContainerEntryLayout> entries;
    std::string query;
    // The extracted bytes, or empty with found false.
    bool found;
    std::string expected;
};

// The cases show that names match exactly and case-sensitively up to the first 31 characters, so a
// prefix or an extended name is a different name. A stored 31- or 32-character name matches any
// query that agrees on those 31 characters; for example, 31 'n' plus 'a' matches 31 'n' plus 'b'.
// A duplicate name resolves to the earlier entry.
TEST(TableExtractLookup, NamesAndBounds) {
    const std::string stored_31(31, 'n');
    const std::string stored_32(32, 'n');
    const std::vector<LookupCase> cases = {
        {"first of two equal names wins",
         {{"x_std", bytes_of("first"), {}, {}}, {"x_std", bytes_of("second"), {}, {}}},
         "x_std",
         true,
         "first"},
        {"case matters", {{"x_std", bytes_of("table"), {}, {}}}, "X_STD", false, ""},
        {"a prefix of the stored name is another name",
         {{"x_std", bytes_of("table"), {}, {}}},
         "x_st",
         false,
         ""},
        {"a longer name is another name",
         {{"x_std", bytes_of("table"), {}, {}}},
         "x_std2",
         false,
         ""},
        {"40-character query against a 31-character name",
         {{stored_31, bytes_of("long"), {}, {}}},
         std::string(40, 'n'),
         true,
         "long"},
        {"40-character query against an unterminated 32-character name",
         {{stored_32, bytes_of("long"), {}, {}}},
         std::string(40, 'n'),
         true,
         "long"},
        {"the 32nd character takes no part",
         {{stored_31 + "a", bytes_of("long"), {}, {}}},
         stored_31 + "b",
         true,
         "long"},
        {"empty table", {{"x_08", {}, {}, {}}}, "x_08", true, ""},
        {"no such name", {{"x_std", bytes_of("table"), {}, {}}}, "x_cad", false, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> container = build_table_container(c.entries);
        std::uint32_t size = untouched_size;
        // ASSERT ends the loop on a wrong found result, so fill never runs against a lookup that
        // disagrees.
        ASSERT_EQ(query_size(container, c.query.c_str(), size), c.found ? 1 : 0);
        if (c.found) {
            EXPECT_EQ(size, c.expected.size());
            EXPECT_EQ(fill(container, c.query.c_str()), bytes_of(c.expected));
        }
    }
}

TEST(TableExtractLookup, EntryMustLieInsideTheContainer) {
    // Directory of one entry ends at 80; the container is 80 + 6 bytes long.
    const auto container_with = [](std::uint32_t offset, std::uint32_t size) {
        return build_table_container(
            std::vector<TableContainerEntryLayout>{{"x_std", bytes_of("abcdef"), offset, size}});
    };
    // The tests reuse size across calls and check it only after calls that succeed.
    std::uint32_t size = 0;
    EXPECT_EQ(query_size(container_with(80, 6), "x_std", size), 1);
    EXPECT_EQ(size, 6u);
    // The range 81 + 5 ends exactly at 86, the container's end, so it is accepted.
    EXPECT_EQ(query_size(container_with(81, 5), "x_std", size), 1);
    // An empty table at offset 86 sits exactly at the end and is still accepted.
    EXPECT_EQ(query_size(container_with(86, 0), "x_std", size), 1);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(query_size(container_with(80, 7), "x_std", size), 0);
    // Offset 87 is past the end, so the call fails even though the size is 0.
    EXPECT_EQ(query_size(container_with(87, 0), "x_std", size), 0);
    // An offset plus size that wraps around 32 bits.
    EXPECT_EQ(query_size(container_with(0xFFFFFFF0u, 0x20), "x_std", size), 0);
}

// Checks the copy with a buffer of exactly the table's length, a larger buffer, and a buffer one
// byte short, using guards_intact to detect writes outside the buffer.
TEST(TableExtractCopy, CopiedTableRespectsCapacity) {
    std::vector<std::uint8_t> bytes = build_table_container(two_table_container());
    const TableBuffer container{static_cast<std::uint32_t>(bytes.size()), bytes.data()};

    GuardedBuffer exact(10, 0xEE);
    TableBuffer out{10, exact.data()};
    ASSERT_EQ(hbc2_extract_table(&container, &out, "h_srgb_per"), 1);
    EXPECT_EQ(out.size, 10u);
    EXPECT_EQ(std::string(exact.data(), exact.data() + 10), "perceptual");
    EXPECT_TRUE(exact.guards_intact());

    GuardedBuffer larger(16, 0xEE);
    out = {16, larger.data()};
    ASSERT_EQ(hbc2_extract_table(&container, &out, "x_std"), 1);
    // With 16 bytes of capacity, out.size is lowered to the table's 8 bytes.
    EXPECT_EQ(out.size, 8u);
    EXPECT_EQ(std::string(larger.data(), larger.data() + 8), "standard");

    GuardedBuffer short_by_one(9);
    out = {9, short_by_one.data()};
    EXPECT_EQ(hbc2_extract_table(&container, &out, "h_srgb_per"), 0);
    // A buffer one byte too small fails, keeps its capacity in out.size, and has nothing written
    // past it.
    EXPECT_EQ(out.size, 9u);
    EXPECT_TRUE(short_by_one.guards_intact());
}

} // namespace
