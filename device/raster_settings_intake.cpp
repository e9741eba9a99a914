// The settings intake: the device builds a definition of its own from
// copies of the host's, takes the driver's custom settings out of it, tells
// the plotter output which definition is in force and sets up its palette.
#include <memory>
#include <optional>
#include <utility>

#include "device/raster_driver.h"
#include "device/raster_errors.h"
#include "plotter_model/rasterpldef.h"
#include "shared/custom_keys.h"
#include "shared/fixed_texts.h"

namespace {

// Every failure of the intake is located at set_error_handler, although it
// is another operation's: the label is part of what the host is told.
[[noreturn]] void throw_intake_error() {
    throw_missing(method_label::set_error_handler);
}

// A custom setting: the field it fills and, for most, the value the field
// takes when the configuration holds no item of the key. Without a default
// the field keeps what an earlier intake put there.
struct Setting {
    CustomKey key;
    std::int32_t RASTER_Driver::*field;
    std::optional<std::int32_t> when_absent;
};

} // namespace

void RASTER_Driver::set_plotter_definition(HT_Plotter_Definition* host_definition) {
    if (host_definition == nullptr || !m_plotter_io) {
        throw_intake_error();
    }
    delete std::exchange(m_plotter_definition, nullptr);
    // Stored only once it exists: a construction that throws (a broken
    // installation) leaves the device without a definition.
    m_plotter_definition = host_new<HT_RASTER_Plotter_Definition>(m_error_handler);
    if (m_plotter_definition == nullptr) {
        throw_intake_error();
    }

    std::unique_ptr<HT_Meta_Capabilities> meta;
    std::unique_ptr<HT_Plotter_Capabilities> capabilities;
    std::unique_ptr<HT_Plotter_Configuration> configuration;
    if (const HT_Meta_Capabilities* part = host_definition->get_meta_capabilities()) {
        meta.reset(part->clone());
    }
    if (const HT_Plotter_Capabilities* part = host_definition->get_plotter_capabilities()) {
        capabilities.reset(part->clone());
    }
    if (const HT_Plotter_Configuration* part = host_definition->get_plotter_configuration()) {
        configuration.reset(part->clone());
    }
    if (!meta || !capabilities || !configuration) {
        throw_intake_error();
    }
    m_plotter_definition->set_meta_capabilities(meta.release());
    m_plotter_definition->set_plotter_capabilities(capabilities.release());
    m_plotter_definition->set_plotter_configuration(configuration.release());
    m_plotter_definition->set_shoebox(host_definition->get_shoebox());

    read_settings();
    m_plotter_io->set_definition(m_plotter_definition);
    spd_initialize_palette();
}

void RASTER_Driver::read_settings() {
    static constexpr Setting settings[] = {
        {CustomKey::Device_ID, &RASTER_Driver::m_device_id, std::nullopt},
        {CustomKey::ClipID, &RASTER_Driver::m_clip_id, std::nullopt},
        {CustomKey::PaperHeadEdge, &RASTER_Driver::m_paper_head_edge, std::nullopt},
        {CustomKey::DryScan, &RASTER_Driver::m_dry_scan, std::nullopt},
        {CustomKey::DryPage, &RASTER_Driver::m_dry_page, std::nullopt},
        {CustomKey::SaftyLead, &RASTER_Driver::m_safty_lead, std::nullopt},
        {CustomKey::CutSpeed, &RASTER_Driver::m_cut_speed, std::nullopt},
        {CustomKey::ClipOptMode, &RASTER_Driver::m_clip_opt_mode, 2},
        {CustomKey::PrintQuality, &RASTER_Driver::m_print_quality, 1},
        {CustomKey::ClipPrintMethod, &RASTER_Driver::m_clip_print_method, 2},
        {CustomKey::ClipRes, &RASTER_Driver::m_clip_res, 2},
        {CustomKey::SelectedColor, &RASTER_Driver::m_selected_color, 1},
        {CustomKey::SelectedMono, &RASTER_Driver::m_selected_mono, 1},
        {CustomKey::StrongColor, &RASTER_Driver::m_strong_color, 0},
        {CustomKey::StrongCAD, &RASTER_Driver::m_strong_cad, 0},
        {CustomKey::ColorMatch, &RASTER_Driver::m_color_match, 1},
        {CustomKey::BrightColor, &RASTER_Driver::m_bright_color, 2},
        {CustomKey::BrightCAD, &RASTER_Driver::m_bright_cad, 2},
        {CustomKey::BrightMono, &RASTER_Driver::m_bright_mono, 2},
        {CustomKey::BrightBkink, &RASTER_Driver::m_bright_bkink, 2},
    };
    const HT_Plotter_Configuration* configuration =
        m_plotter_definition->get_plotter_configuration();
    // A configuration without custom items holds none of the settings.
    const HT_Custom_Configurations* items =
        configuration ? configuration->get_custom_configuration() : nullptr;
    const auto value_of = [items](CustomKey key) -> std::optional<std::int32_t> {
        const HT_Custom_Config_Item* item = items ? items->find(custom_key_name(key)) : nullptr;
        return item ? std::optional(item->get_custom_data()->get_long_value()) : std::nullopt;
    };

    // The setting holds the colour as 0x00BBGGRR; black when there is none.
    m_back_color =
        static_cast<std::uint32_t>(value_of(CustomKey::RASTER_RGB_Back_Color).value_or(0));
    m_back_color |= 0xFF000000u;
    for (const Setting& setting : settings) {
        if (const auto value = value_of(setting.key)) {
            this->*setting.field = *value;
        } else if (setting.when_absent) {
            this->*setting.field = *setting.when_absent;
        }
    }
}
