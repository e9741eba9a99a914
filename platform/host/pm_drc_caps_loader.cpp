/*
 * Reads a driver's description file and fills a plotter definition's capabilities with media
 * sizes, resolution-colour-memory entries and custom items. Load finds the file from the meta
 * capabilities' driver path and parses each section into a local value. It sets capabilities only
 * when both the media and resolution sections parse, so a malformed file leaves the definition
 * unchanged. A missing section gives an empty list, not a failure.
 */
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "platform/description/description_file.h"
#include "platform/host/ht_caps_loader.h"
#include "platform/text/utf.h"

namespace {

// Accepts only text that is wholly one number: "300" gives 300, while "300dpi", "" and " 300" give
// nothing, since from_chars skips no spaces and must stop at the end.
template <class Number> std::optional<Number> number_in(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    if (text.empty() || status != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

template <class Number>
std::optional<Number> number_property(const platform::DescriptionNode& node,
                                      std::u16string_view name) {
    // An absent property and an unparsable one both give nullopt.
    const std::u16string* text = node.property(name);
    return text ? number_in<Number>(platform::to_utf8(*text)) : std::nullopt;
}

// "300x300 600x600": resolutions as x by y in dots per inch.
std::optional<std::vector<HT_Resolution>> resolutions_in(const std::u16string& text) {
    std::vector<HT_Resolution> resolutions;
    const std::string words = platform::to_utf8(text);
    std::string_view rest = words;
    while (!rest.empty()) {
        // find gives npos when no space remains, so min makes the last word run to the end of the
        // text.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view word = rest.substr(0, end);
        // Skips the space as well, but never past the end: for "300x300" end is 7 and all 7
        // characters are removed.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Runs of spaces make empty words, which are skipped, so "300x300  600x600" still gives
        // two resolutions.
        if (word.empty()) {
            continue;
        }
        const std::size_t by = word.find('x');
        const auto x = number_in<float>(word.substr(0, by));
        // A word without 'x' has no y and fails the whole list; "600x" and "x600" fail too,
        // because an empty number does not parse.
        const auto y =
            by == std::string_view::npos ? std::nullopt : number_in<float>(word.substr(by + 1));
        if (!x || !y) {
            return std::nullopt;
        }
        resolutions.push_back({*x, *y});
    }
    return resolutions;
}

std::optional<HT_Media_Capabilities> media_in(const platform::DescriptionFile& file) {
    HT_Media_Capabilities media;
    std::vector<HT_Media_Size> sizes;
    if (const platform::DescriptionNode* list = file.find_node(u"\\Media_Sizes")) {
        for (const platform::DescriptionNode& node : list->children) {
            const std::u16string* name = node.property(u"name");
            const auto width = number_property<double>(node, u"width");
            const auto height = number_property<double>(node, u"height");
            // One size missing its name, width or height rejects the whole media section, not just
            // that size.
            if (name == nullptr || !width || !height) {
                return std::nullopt;
            }
            sizes.push_back({node.name, *name, *width, *height});
        }
    }
    // The file gives sizes in millimetres: each size's description says so.
    std::vector<HT_Media_Description> descriptions;
    // The descriptions are built before sizes is moved from below; swapping the order would read a
    // moved-from vector.
    for (const HT_Media_Size& size : sizes) {
        descriptions.emplace_back(size.name, HT_Media_Description::millimetres);
    }
    media.set_media_sizes(std::move(sizes));
    media.set_media_descriptions(HT_Object_List<HT_Media_Description>(std::move(descriptions)));
    return media;
}

std::optional<HT_ResColorMem_Capabilities> res_color_mem_in(const platform::DescriptionFile& file) {
    HT_ResColorMem_Capabilities res_color_mem;
    std::vector<HT_ResColorMem_Entry> entries;
    if (const platform::DescriptionNode* list = file.find_node(u"\\Resolution_Color_Memory")) {
        for (const platform::DescriptionNode& node : list->children) {
            const auto color_system = number_property<int>(node, u"color_system");
            const auto color_depth = number_property<int>(node, u"color_depth");
            const std::u16string* resolution_text = node.property(u"resolutions");
            // A missing resolutions property and a malformed one are treated alike and reject the
            // section.
            const auto resolutions =
                resolution_text ? resolutions_in(*resolution_text) : std::nullopt;
            if (!color_system || !color_depth || !resolutions) {
                return std::nullopt;
            }
            entries.push_back({*color_system, *color_depth, *resolutions});
        }
    }
    res_color_mem.set_entries(std::move(entries));
    return res_color_mem;
}

HT_Custom_Capabilities custom_in(const platform::DescriptionFile& file) {
    HT_Custom_Capabilities custom;
    std::vector<HT_Custom_Capability_Item> items;
    if (const platform::DescriptionNode* list = file.find_node(u"\\Custom_Capabilities")) {
        for (const platform::DescriptionNode& node : list->children) {
            // A missing value gives an empty string, so custom items never fail the load.
            const std::u16string* value = node.property(u"value");
            items.push_back({node.name, value ? *value : std::u16string()});
        }
    }
    custom.set_items(std::move(items));
    return custom;
}

} // namespace

HT_Caps_Loader::~HT_Caps_Loader() = default;

PM_DRC_Caps_Loader::PM_DRC_Caps_Loader() = default;

PM_DRC_Caps_Loader::PM_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : m_error_handler(std::move(error_handler)) {}

PM_DRC_Caps_Loader::~PM_DRC_Caps_Loader() = default;

bool PM_DRC_Caps_Loader::Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy) {
    if (!definition) {
        return false;
    }
    const HT_Meta_Capabilities* meta = definition->get_meta_capabilities();
    HT_Plotter_Capabilities* capabilities = definition->get_plotter_capabilities();
    // Without a driver path there is no file to look for, so the load fails before capabilities
    // are touched.
    if (meta == nullptr || meta->get_driver_path().empty() || capabilities == nullptr) {
        return false;
    }
    std::string error;
    const auto file = platform::DescriptionFile::load(
        platform::description_file_path(meta->get_driver_path()), error);
    if (!file) {
        return false;
    }
    const auto media = media_in(*file);
    const auto res_color_mem = res_color_mem_in(*file);
    // Both sections are checked before any setter runs, so on failure the capabilities keep their
    // earlier values.
    if (!media || !res_color_mem) {
        return false;
    }
    const HT_Custom_Capabilities custom = custom_in(*file);
    // These are addresses of values local to Load, valid only until Load returns.
    capabilities->set_media_capabilities(&*media);
    capabilities->set_res_color_mem_capabilities(&*res_color_mem);
    capabilities->set_custom_capabilities(&custom);
    return true;
}
