/*
 * Builds sample databases for three models and two table sets, opens each, and walks every medium,
 * priority, mode and level it offers, fetching each page table kind's container. Every named table
 * is extracted with the two-call size-then-fill protocol. Each csc1 table must yield a conversion
 * object under the key's hint, and each csc2 table must have a fixed expanded size. A second test
 * converts single pixels through sample csc1 tables and checks for plausible colour, grey output
 * or exact pass-through.
 */
#include "colour/csc1_conversion.h"
#include "colour/table_extract.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_table_fetchers.h"
#include "media_database/media_database_open.h"
#include "tests/support/media_database/database_file.h"
#include "tests/support/media_database/page_table_kinds.h"
#include "tools/sample_data/sample_databases.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace media_db_builder;
using namespace media_db_fixture;
using namespace sample_data;
using Bytes = std::vector<std::uint8_t>;

// Every name that a page's colour settings may ask of each kind, in the
// order of page_table_kinds.
const std::array<std::vector<const char*>, 7> table_names = {{
    {"h_through", "h_srgb_per", "h_srgb_sat", "h_srgb_col", "h_cad", "h_mono", "h_black"},
    {"x_08"},
    {"x_cad", "x_std", "x_mono", "x_black"},
    {"x_cad", "x_std", "x_black"},
    {"x_std"},
    {"x_std"},
    {"x_std"},
}};

// The named table as page start extracts it: size query, then fill.
Bytes extract(const Bytes& container, const char* name) {
    // TableBuffer holds a non-const data pointer. The first call passes a null output to ask only
    // for the size, and a result other than 1 or a size of 0 means the name is absent.
    const TableBuffer in{static_cast<std::uint32_t>(container.size()),
                         const_cast<std::uint8_t*>(container.data())};
    TableBuffer out{0, nullptr};
    if (hbc2_extract_table(&in, &out, name) != 1 || out.size == 0) {
        ADD_FAILURE() << "no table " << name;
        return {};
    }
    // The fill call writes into this exactly sized buffer and must report the same size back.
    Bytes table(out.size, 0);
    out.data = table.data();
    EXPECT_EQ(hbc2_extract_table(&in, &out, name), 1) << name;
    EXPECT_EQ(out.size, table.size()) << name;
    return table;
}

// The conversion object page end makes of a table; null when it is refused.
struct Csc1Deleter {
    // The object lives inside the byte array create_conversion allocated, so it is ended first and
    // then that array is freed as bytes.
    void operator()(Csc1Object* object) const {
        hbc2_end_csc1(object);
        delete[] reinterpret_cast<std::uint8_t*>(object);
    }
};
using Csc1Handle = std::unique_ptr<Csc1Object, Csc1Deleter>;

Csc1Handle create_conversion(const Bytes& table, std::uint32_t hint) {
    const TableBuffer in{static_cast<std::uint32_t>(table.size()),
                         const_cast<std::uint8_t*>(table.data())};
    // A null memory pointer returns the size needed, then the object is built in zero-initialised
    // memory of that size; zero from either call means refusal.
    const std::uint32_t size = hbc2_create_csc1(&in, hint, nullptr);
    if (size == 0) {
        return nullptr;
    }
    auto* memory = new std::uint8_t[size]();
    if (hbc2_create_csc1(&in, hint, memory) == 0) {
        delete[] memory;
        return nullptr;
    }
    return Csc1Handle(reinterpret_cast<Csc1Object*>(memory));
}

// Calls visit for every print-mode key a medium offers, under each of its
// priorities in turn, with that priority selected.
void for_each_offered_key(MediaDatabaseImage* image, std::uint16_t id,
                          const std::function<void(const MediaModeKey&)>& visit) {
    // Only priority bits 2 and 4 are tried. Each is selected before the mode mask is read, so the
    // mode and level queries answer for that priority.
    std::uint32_t priorities = 0;
    ASSERT_NE(clip3GetPriorityMask(image, id, 1, &priorities), 0) << id;
    for (const std::uint32_t priority : {2u, 4u}) {
        if ((priorities & priority) == 0) {
            continue;
        }
        ASSERT_EQ(clip3SelectPriority(image, id, priority), 1);
        const std::uint16_t modes = clip3GetModeMask(image, id);
        ASSERT_NE(modes, 0) << id;
        for (const std::uint16_t mode : {1, 2, 4}) {
            // Mode bits 1, 2 and 4 and level bits 1, 2, 4 and 8 are tested, and levels are asked
            // for only when the mode is in the mask.
            const std::uint16_t levels =
                (modes & mode) != 0 ? clip3GetLevelMask(image, id, mode) : 0;
            for (const std::uint16_t level : {1, 2, 4, 8}) {
                if ((levels & level) != 0) {
                    visit({mode, level, clip3GetModeLevelState(image, id, mode, level)});
                }
            }
        }
    }
}

class SampleDatabaseTables : public testing::TestWithParam<std::tuple<int, SampleTables>> {};

TEST_P(SampleDatabaseTables, EveryTableOfEveryMediumAndModeExtractsAndConverts) {
    const auto [model, tables] = GetParam();
    // The database is built in memory, written to a file and opened from that path.
    const DatabaseFile file(build_database(sample_database(model, tables)));
    MediaDatabaseOpening opening = open_media_database_at(file.path());
    ASSERT_TRUE(opening.ok()) << media_database_open_failure_name(opening.failure);
    MediaDatabaseImage* image = opening.image.get();

    // Each container is checked once per conversion hint; they repeat a lot.
    std::set<std::pair<std::string, std::uint32_t>> checked;
    // Counts extracted tables per kind name so the end can require each kind at least once.
    std::map<std::string, int> extracted;
    const std::uint16_t media = clip3CountMedia(image);
    ASSERT_GE(media, 7);
    for (std::uint16_t n = 1; n <= media; ++n) {
        std::uint16_t id = 0;
        ASSERT_EQ(clip3GetMediaIdAt(image, n, &id), 1);
        for_each_offered_key(image, id, [&](const MediaModeKey& key) {
            ASSERT_NE(key.state, 0) << id;
            std::uint32_t hint = 0;
            // Each offered key must carry a nonzero state and give a csc1 hint, which every
            // conversion made under that key uses.
            ASSERT_EQ(clip3Csc1Hint(image, id, &key, &hint), 1);
            // Index k pairs each kind with its list in table_names, so both must keep the same
            // order.
            for (std::size_t k = 0; k < page_table_kinds.size(); ++k) {
                const PageTableKind& kind = page_table_kinds[k];
                SCOPED_TRACE(std::string(kind.name) + " of medium " + std::to_string(id) +
                             ", mode " + std::to_string(key.mode) + ", level " +
                             std::to_string(key.level));
                const Bytes container = fetch_page_table(kind, image, id, key);
                if (container.empty()) {
                    // Only the error-diffusion table is absent, where the
                    // print state calls for none.
                    EXPECT_EQ(std::string(kind.name), "ed");
                    EXPECT_NE(key.state, 1);
                    continue;
                }
                // Keyed by the container's bytes and the hint. Insert reports false for a pair
                // already seen, so a container fetched again by another medium or key is checked
                // only once.
                if (!checked.insert({std::string(container.begin(), container.end()), hint})
                         .second) {
                    continue;
                }
                for (const char* name : table_names[k]) {
                    SCOPED_TRACE(name);
                    const Bytes table = extract(container, name);
                    ++extracted[kind.name];
                    // csc1 tables must be accepted as conversions; csc2 tables are checked only by
                    // size.
                    if (std::string(kind.name) == "csc1") {
                        EXPECT_TRUE(create_conversion(table, hint));
                    } else if (std::string(kind.name) == "csc2") {
                        // Expanded into the printer's layout: header and one
                        // block of four inks.
                        EXPECT_EQ(table.size(), 16u + 65760u);
                    }
                }
            }
        });
    }
    for (const PageTableKind& kind : page_table_kinds) {
        EXPECT_GT(extracted[kind.name], 0) << kind.name;
    }
}

using Rgb = std::array<std::uint8_t, 3>;

Rgb convert(const Bytes& container, const char* name, const Rgb& in) {
    // Hint 0 is used. A refused table leaves out all zero, which fails the white checks below.
    const Csc1Handle conversion = create_conversion(extract(container, name), 0);
    Rgb out{};
    if (conversion) {
        hbc2_xform_csc1(conversion.get(), in.data(), nullptr, 1, out.data());
    }
    return out;
}

TEST(SampleConversionTables, PrintPlausibleColourAndGreyOrPassColoursThrough) {
    const Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, mid{128, 128, 128};
    for (const int entry : {1, 2}) {
        SCOPED_TRACE(entry);
        // Entries 1 and 2 of section 3 for model 2200 from the main file. Each named table must
        // keep white above 230 and black below 20, keep red dominant by over 100 yet changed, and
        // change mid grey.
        const Bytes plausible = sample_table_container(2200, 3, entry, 0, SampleTables::plausible);
        for (const char* name : {"h_through", "h_srgb_per", "h_srgb_sat", "h_srgb_col", "h_cad"}) {
            SCOPED_TRACE(name);
            for (const std::uint8_t channel : convert(plausible, name, white)) {
                EXPECT_GT(channel, 230);
            }
            for (const std::uint8_t channel : convert(plausible, name, black)) {
                EXPECT_LT(channel, 20);
            }
            const Rgb printed_red = convert(plausible, name, red);
            EXPECT_GT(printed_red[0], printed_red[1] + 100);
            EXPECT_GT(printed_red[0], printed_red[2] + 100);
            EXPECT_NE(printed_red, red);
            EXPECT_NE(convert(plausible, name, mid), mid);
        }
        // Mono and black tables print red as grey, with all three channels equal.
        for (const char* name : {"h_mono", "h_black"}) {
            SCOPED_TRACE(name);
            const Rgb printed_red = convert(plausible, name, red);
            EXPECT_EQ(printed_red[0], printed_red[1]);
            EXPECT_EQ(printed_red[1], printed_red[2]);
            EXPECT_LT(convert(plausible, name, black)[0], 20);
        }
        const Bytes pass_through =
            sample_table_container(2200, 3, entry, 0, SampleTables::pass_through);
        // In the pass-through set these tables return every test colour unchanged.
        for (const char* name : {"h_srgb_per", "h_cad", "h_mono", "h_black"}) {
            SCOPED_TRACE(name);
            for (const Rgb& colour : {white, black, red, mid, Rgb{12, 200, 77}}) {
                EXPECT_EQ(convert(pass_through, name, colour), colour);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModelsAndTables, SampleDatabaseTables,
    testing::Combine(testing::Values(2100, 2200, 2300),
                     testing::Values(SampleTables::plausible, SampleTables::pass_through)),
    [](const auto& info) {
        // Gives case names such as TK2200PassThrough.
        return "TK" + std::to_string(std::get<0>(info.param)) +
               (std::get<1>(info.param) == SampleTables::plausible ? "Plausible" : "PassThrough");
    });

} // namespace
