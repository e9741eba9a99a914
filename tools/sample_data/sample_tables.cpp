#include "tools/sample_data/sample_tables.h"

#include "tools/format_writers/colour_tables/csc1_table_encoder.h"
#include "tools/format_writers/colour_tables/csc2_encoder.h"
#include "tools/format_writers/colour_tables/level_table_builder.h"
#include "tools/format_writers/colour_tables/table_bytes.h"
#include "tools/format_writers/colour_tables/table_container_builder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sample_data {

namespace {

using colour_tables::TableContainerEntryLayout;
using Bytes = std::vector<std::uint8_t>;

// What sets one container apart from every other: the model, the section,
// the entry and the owner. They bend the tables' curves a little, and the
// tables the colour library passes on as they stand carry them.
struct Variant {
    int model;
    int slot;
    int entry;
    int owner;

    // 0 .. 1.
    double shade() const {
        const int mixed = ((model * 31 + slot) * 31 + entry) * 31 + owner;
        return (mixed % 1009) / 1008.0;
    }
    // The photo media's entry of the csc1 and csc2 sections.
    bool photo() const { return entry == 2; }
};

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

std::uint16_t to16(double x) {
    return static_cast<std::uint16_t>(std::lround(65535.0 * clamp01(x)));
}

// How one conversion table renders: gamut saturation, output tone, and
// whether it prints grey.
struct Rendering {
    const char* name;
    double saturation;
    double gamma;
    bool neutral;
};

constexpr Rendering conversion_renderings[] = {
    {"h_through", 1.0, 2.2, false},   {"h_srgb_per", 0.92, 1.8, false},
    {"h_srgb_sat", 1.35, 1.8, false}, {"h_srgb_col", 1.0, 2.0, false},
    {"h_cad", 1.2, 1.6, false},       {"h_mono", 0.0, 1.8, true},
    {"h_black", 0.0, 1.5, true},      {"h_black_beta", 0.0, 1.3, true},
};

// An RGB-to-RGB conversion as a printer profile makes one: linearise, pull
// the colours towards or away from grey, and map the tone between the
// deepest black the medium takes and its white, where no ink goes.
Bytes conversion_table(const Rendering& rendering, const Variant& variant) {
    Csc1TableContent content;
    constexpr unsigned grid_points = 9;
    for (auto& axis : content.nodes) {
        axis = csc1_uniform_nodes(grid_points);
    }
    const double shade = variant.shade();
    const double black = variant.photo() ? 0.015 : 0.04 + 0.01 * shade;
    csc1_fill_grid(content, [&](std::uint16_t r, std::uint16_t g, std::uint16_t b) {
        const double linear[3] = {std::pow(r / 65535.0, 2.2), std::pow(g / 65535.0, 2.2),
                                  std::pow(b / 65535.0, 2.2)};
        const double grey = 0.30 * linear[0] + 0.59 * linear[1] + 0.11 * linear[2];
        Csc1Rgb16 out{};
        for (unsigned c = 0; c < 3; ++c) {
            const double colour = rendering.neutral
                                      ? grey
                                      : clamp01(grey + rendering.saturation * (linear[c] - grey));
            const double tone = std::pow(colour, 1.0 / rendering.gamma);
            out[c] = to16(black + (1.0 - black) * tone);
        }
        return out;
    });
    return csc1_encode_table(content);
}

// Ink amounts of the 16 x 16 x 16 input grid for cyan, magenta, yellow and
// black, 12 bits each: grey component replaced by black as far as the table
// says, inks shaped by a tone curve.
Bytes device_table(double black_share, bool black_only, const Variant& variant) {
    colour_tables::Csc2Layout layout;
    layout.table_id = static_cast<std::uint8_t>(0x30 + variant.entry % 7);
    layout.trailer_value = 0x00010000u + static_cast<std::uint32_t>(variant.model);
    layout.channels.assign(4, std::vector<std::uint16_t>(colour_tables::csc2_node_count));
    const double gamma = 1.2 + 0.3 * variant.shade();
    std::size_t node = 0;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            for (int k = 0; k < 16; ++k, ++node) {
                const double cmy[3] = {1.0 - i / 15.0, 1.0 - j / 15.0, 1.0 - k / 15.0};
                const double grey = std::min({cmy[0], cmy[1], cmy[2]});
                const double key =
                    black_only ? (cmy[0] + cmy[1] + cmy[2]) / 3.0 : grey * black_share;
                for (int c = 0; c < 3; ++c) {
                    const double ink = black_only ? 0.0 : cmy[c] - key;
                    layout.channels[c][node] =
                        static_cast<std::uint16_t>(std::lround(4095.0 * std::pow(ink, gamma)));
                }
                layout.channels[3][node] =
                    static_cast<std::uint16_t>(std::lround(4095.0 * std::pow(key, gamma)));
            }
        }
    }
    return colour_tables::encode_csc2(layout);
}

// Output levels of four inks along the grey axis.
Bytes level_table(double strength, const Variant& variant) {
    colour_tables::LevelTableLayout layout = colour_tables::level_table_layout(4);
    layout.table_id = static_cast<std::uint8_t>(0x50 + variant.entry % 9);
    for (auto& samples : layout.samples) {
        for (std::size_t j = 0; j < samples.size(); ++j) {
            const double level = std::pow(j / 15.0, 1.0 + 0.2 * variant.shade());
            samples[j] = static_cast<std::uint16_t>(std::lround(4095.0 * strength * level));
        }
    }
    return colour_tables::build_level_table(layout);
}

// A table the colour library passes on as it stands: a four-character tag,
// the variant as four big-endian 16-bit numbers, a big-endian count, then
// count big-endian 16-bit values of a curve.
Bytes curve_table(const char* tag, std::size_t count, const Variant& variant) {
    Bytes bytes(tag, tag + 4);
    bytes.resize(16 + 2 * count);
    const int identity[] = {variant.model, variant.slot, variant.entry, variant.owner};
    for (std::size_t i = 0; i < 4; ++i) {
        colour_tables::put_be16(bytes, 4 + 2 * i, static_cast<std::uint16_t>(identity[i]));
    }
    colour_tables::put_be32(bytes, 12, static_cast<std::uint32_t>(count));
    const double gamma = 0.8 + 0.4 * variant.shade();
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(count - 1);
        colour_tables::put_be16(bytes, 16 + 2 * i, to16(std::pow(x, gamma)));
    }
    return bytes;
}

TableContainerEntryLayout named(const char* name, Bytes table) {
    TableContainerEntryLayout entry;
    entry.name = name;
    entry.bytes = std::move(table);
    return entry;
}

Bytes container(std::vector<TableContainerEntryLayout> tables) {
    return colour_tables::build_table_container(std::move(tables));
}

Bytes conversion_container(const Variant& variant, SampleTables tables) {
    std::vector<TableContainerEntryLayout> entries;
    for (const Rendering& rendering : conversion_renderings) {
        entries.push_back(named(rendering.name, tables == SampleTables::pass_through
                                                    ? csc1_tag_table("thrh")
                                                    : conversion_table(rendering, variant)));
    }
    return container(std::move(entries));
}

Bytes device_container(const Variant& variant) {
    const double black_share = variant.photo() ? 0.4 : 0.8;
    return container({named("x_std", device_table(black_share, false, variant)),
                      named("x_cad", device_table(1.0, false, variant)),
                      named("x_mono", device_table(0.6, false, variant)),
                      named("x_black", device_table(1.0, true, variant))});
}

Bytes out_gamma_container(const Variant& variant) {
    return container({named("x_std", level_table(0.9, variant)),
                      named("x_cad", level_table(1.0, variant)),
                      named("x_black", level_table(0.75, variant))});
}

} // namespace

int sample_table_entry_count(int slot, int media) {
    switch (slot) {
    case 3:
    case 4:
    case 8:
        return 2;
    case 5:
    case 9:
        return 4;
    case 11:
        return media;
    default:
        return 1;
    }
}

std::vector<std::uint8_t> sample_table_container(int model, int slot, int entry, int owner,
                                                 SampleTables tables) {
    const Variant variant{model, slot, entry, owner};
    switch (slot) {
    case 3:
        return conversion_container(variant, tables);
    case 4:
        return device_container(variant);
    case 5:
        return out_gamma_container(variant);
    case 6:
        return container({named("x_std", curve_table("indx", 256, variant))});
    case 8:
        return container({named("x_std", curve_table("rprm", 16, variant))});
    case 9:
        return container({named("x_std", curve_table("edtb", 64, variant))});
    case 14:
        return container({named("x_08", curve_table("igam", 256, variant))});
    case 7:
    case 10:
    case 11:
    case 12:
        return container({named("x_std", curve_table("tabl", 8, variant))});
    default:
        throw std::invalid_argument("no sample table section " + std::to_string(slot));
    }
}

} // namespace sample_data
