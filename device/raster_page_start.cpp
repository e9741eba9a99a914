// Page start: the page image with the palette map and grey flags, the
// page's brightness, the checks of the media database, the medium and the
// print mode, the repeat factors, the colour tables in the temporary folder
// and the notice to the plotter output.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "device/colour_table_preparation.h"
#include "device/device_quality_tables.h"
#include "device/page_palette_map.h"
#include "device/palette_rgb_table.h"
#include "device/print_mode_resolution.h"
#include "device/raster_driver.h"
#include "device/raster_errors.h"
#include "platform/win/temp_path.h"
#include "plotter_model/model_media_database.h"
#include "resources/builds/language_build.h"
#include "shared/clip_id.h"
#include "shared/fixed_texts.h"
#include "shared/language_tables.h"
#include "shared/media_codes.h"
#include "shared/model_table.h"
#include "shared/quality_table_builder.h"
#include "shared/table_lookup.h"

// Prepares a page before any drawing. begin_picture sets the image formats from the colour system,
// makes the page image, picks the brightness row and checks the settings against the language
// tables and the model. It then opens the model's media database to confirm the medium and print
// mode, work out the repeat factors and build the colour tables in the temporary folder. A failed
// check shows a refusal and leaves m_job_ok at 0, while missing objects, image failures and
// exhausted memory throw. g_device_quality_tables is shared: page_setting_rows_valid reads its
// selection table, and choose_print_mode clears and rebuilds it.
QualityTables g_device_quality_tables{};

namespace {

// Passed as the last argument of clip3FilterMediaByFlags, together with kMediaNotSelectable, after
// the chosen medium has already passed its own check.
constexpr int hide_flagged_media = 1;
constexpr int priority_mask_selector = 1;
// Kept when m_color_depth equals monochrome_depth; every other depth replaces it in
// choose_brightness_and_strength.
constexpr std::int32_t standard_brightness_row = 2;
constexpr std::int32_t monochrome_depth = -2;
// Capacity of m_temp_path in wide characters; GetTempPathW returns 0 on failure, or a length at or
// above this when the folder does not fit.
constexpr DWORD temp_path_capacity = 2048;

// Null as soon as any link is missing: no shoebox, no job, or no job status.
HT_Job_Status* job_status_of(const HT_Plotter_Definition& definition) {
    const HT_Shoebox* shoebox = definition.get_shoebox();
    HT_Plot_Job* job = shoebox ? shoebox->get_job() : nullptr;
    return job ? job->get_job_status() : nullptr;
}

// (width + 1) x (height + 1) pixels; zero (no image) when that does not fit.
std::int32_t image_extent(std::int32_t window_limit) {
    // The sum is done in 64 bits so that a limit of INT32_MAX gives 2^31 and falls to 0 instead of
    // wrapping; a limit of 999 gives 1000.
    const std::int64_t extent = static_cast<std::int64_t>(window_limit) + 1;
    return extent <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(extent)
                                                              : 0;
}

} // namespace

void RASTER_Driver::begin_picture(HT_Document_Info* document) {
    // The page counts as accepted only once every check has passed, so that
    // a refusal or an exception on the way leaves it refused, and page end
    // sends nothing for it.
    m_job_ok = 0;
    // Cleared so that a refused page keeps no colour tables from the page before it.
    m_page_tables = {};
    // An earlier page that never reached page end lets go of the folder.
    m_temp_folder_lock.release();
    if (m_plotter_definition == nullptr || !m_plotter_io) {
        throw_missing(method_label::begin_picture);
    }
    m_job_status = job_status_of(*m_plotter_definition);

    // The one source of the page's kind: the configuration's colour depth.
    const HT_ResColorMem_Configuration* res_color_mem = res_color_mem_configuration();
    // Without a configuration the depth passed is 0; an empty kind still sets up formats and the
    // image, but the check below then refuses the page.
    const std::optional<Page_Kind> kind = page_kind_of(
        m_color_system, res_color_mem ? res_color_mem->get_settings().get_color_depth() : 0);
    set_up_palette_and_formats(kind);
    advance_request_serial();
    // Runs after set_up_palette_and_formats, whose formats it uses; the brightness row must be
    // chosen before page_setting_rows_valid checks it against BrightnessTable.
    create_page_image();
    load_color_depth();
    choose_brightness_and_strength();

    const std::optional<ModelRow> model = model_row(m_device_id);
    Page_Refusal refusal = Page_Refusal::generic;
    // page_setting_rows_valid fails when model_row is empty, so *model always holds a row on this
    // branch.
    if (kind && page_setting_rows_valid()) {
        m_page_kind = *kind;
        refusal = check_media_and_prepare_tables(*model);
    }
    if (refusal != Page_Refusal::none) {
        show_page_refusal(refusal, model ? model->model_name : std::u16string_view());
        return;
    }

    m_job_ok = 1;
    m_write_failed = 0;
    // The plotter output hears of the page only after every check has passed; the loads below
    // follow that notice.
    m_plotter_io->page_start(document);
    load_media_source();
    load_paper_name();
    load_copy_count();
    load_media_flag();
}

void RASTER_Driver::set_up_palette_and_formats(std::optional<Page_Kind> kind) {
    // An empty kind compares unequal to grey, so it counts as not grey.
    const bool grey = kind == Page_Kind::grey;
    // Both flags are cleared first so that only the current system can set its own.
    g_grey_rgb_flag = 0;
    g_grey_palette_flag = 0;
    switch (m_color_system) {
    case 0:
        publish_palette_map(m_palette, grey);
        g_grey_palette_flag = grey ? 1 : 0;
        m_image_pixel_format = Raster_Buffer::kEightBits;
        m_image_spare_format = Raster_Buffer::kEightBits;
        break;
    case 1:
        g_grey_rgb_flag = grey ? 1 : 0;
        m_image_pixel_format = Raster_Buffer::kThirtyTwoBits;
        m_image_spare_format = Raster_Buffer::kThirtyTwoBits;
        break;
    case 2:
        m_image_pixel_format = Raster_Buffer::kOneBit;
        m_image_spare_format = Raster_Buffer::kOneBit;
        break;
    default:
        throw_severe(method_label::begin_picture, device_text::unknown_color_system);
    }
    m_image_data_type = 3;
}

void RASTER_Driver::create_page_image() {
    const std::int32_t width = image_extent(m_window_width);
    const std::int32_t height = image_extent(m_window_height);
    // System 0 builds a palette image from m_palette; systems 1 and 2 take the pixel format chosen
    // in set_up_palette_and_formats.
    if (m_color_system == 0) {
        m_raster_buffer.create_palette_image(width, height, page_image_palette(m_palette));
    } else {
        m_raster_buffer.create_image(width, height, m_image_pixel_format, m_image_data_type);
    }
    // The first missing piece picks the message: no image, then an invalid image, then no drawing
    // context.
    std::uint32_t failure = 0;
    if (!m_raster_buffer.m_image) {
        failure = device_text::no_image;
    } else if (!m_raster_buffer.is_valid()) {
        failure = device_text::image_not_valid;
    } else if (!m_raster_buffer.m_image_context) {
        failure = device_text::no_image_context;
    }
    if (failure != 0) {
        // Released before throwing so that no half-made image outlives the page.
        m_raster_buffer.release_image();
        throw_severe(method_label::begin_picture, failure);
    }
}

void RASTER_Driver::choose_brightness_and_strength() {
    m_brightness_index = standard_brightness_row;
    m_strength = 0;
    // A positive depth takes the CAD rows when a colour is selected and the colour rows otherwise.
    // Depth -2 keeps row 2 with strength 0, and any other depth, 0 included, takes the mono or
    // black-ink row.
    if (m_color_depth > 0) {
        m_brightness_index = m_selected_color != 0 ? m_bright_cad : m_bright_color;
        m_strength = m_selected_color != 0 ? m_strong_cad : m_strong_color;
    } else if (m_color_depth != monochrome_depth) {
        m_brightness_index = m_selected_mono != 0 ? m_bright_mono : m_bright_bkink;
    }
}

bool RASTER_Driver::page_setting_rows_valid() const {
    const LanguageTables& tables = *language_build().tables;
    // Only a colour page with a csc1 table goes by the colour matching.
    const bool color_match_used = m_color_flag != 0 && m_selected_color == 0 && m_color_system != 2;
    return model_row(m_device_id) &&
           quality_selection(g_device_quality_tables.QualitySelectionTable, m_print_quality) &&
           (!color_match_used || option_row(tables.ColorMatchTable, m_color_match)) &&
           option_row(tables.BrightnessTable, m_brightness_index) &&
           option_row(tables.DryPageTable, m_dry_page) &&
           option_row(tables.DryScanTable, m_dry_scan) &&
           option_row(tables.SaftyLeadTable, m_safty_lead) &&
           option_row(tables.CutSpeedTable, m_cut_speed) &&
           option_row(tables.OnOffTable, m_paper_head_edge);
}

Page_Refusal RASTER_Driver::check_media_and_prepare_tables(const ModelRow& model) {
    const MediaDatabaseOpening opening = open_model_media_database(model);
    // A missing driver directory is first shown as not installed and then thrown, so this path
    // never returns; other opening failures return the refusal quietly.
    if (opening.failure == MediaDatabaseOpenFailure::no_driver_directory) {
        show_page_refusal(Page_Refusal::not_installed, model.model_name);
        throw_severe_without_detail(method_label::begin_picture);
    }
    if (!opening.ok()) {
        return Page_Refusal::not_installed;
    }
    // The opening bounds its path below the field's size.
    std::fill(std::begin(m_cip_path), std::end(m_cip_path), '\0');
    std::copy_n(opening.path.begin(), std::min(opening.path.size(), sizeof m_cip_path - 1),
                m_cip_path);

    MediaModeKey key{};
    if (const Page_Refusal refusal = choose_print_mode(opening.image.get(), key);
        refusal != Page_Refusal::none) {
        return refusal;
    }

    const DWORD folder_length = GetTempPathW(temp_path_capacity, m_temp_path);
    if (folder_length == 0 || folder_length >= temp_path_capacity) {
        // Emptied so that no partial folder name stays in the field.
        m_temp_path[0] = u'\0';
        return Page_Refusal::generic;
    }
    const std::u16string_view folder(m_temp_path, folder_length);
    // Waits while a page of another process has the folder.
    if (!m_temp_folder_lock.take(folder)) {
        return Page_Refusal::generic;
    }
    const Colour_Table_Request request{
        opening.image.get(),
        clip_id_media_id(m_clip_id),
        key,
        folder,
        {m_color_flag != 0, m_color_system == 2, m_selected_color != 0, m_selected_mono != 0,
         option_code(language_build().tables->ColorMatchTable, m_color_match).value_or(0)},
    };
    // Memory that runs out for the tables ends the page as it does for the
    // page image.
    std::optional<Colour_Table_Set> tables;
    try {
        tables = prepare_colour_tables(request);
    } catch (const std::bad_alloc&) {
        throw_severe(method_label::begin_picture, device_text::object_not_made);
    }
    // An empty result is a plain refusal, not an error.
    if (!tables) {
        return Page_Refusal::generic;
    }
    m_page_tables = *tables;
    return Page_Refusal::none;
}

Page_Refusal RASTER_Driver::choose_print_mode(MediaDatabaseImage* database, MediaModeKey& key) {
    const std::uint16_t medium = clip_id_media_id(m_clip_id);
    std::uint16_t codes[2] = {};
    std::uint32_t media_flags = 0;
    // The medium is refused when its codes cannot be read, or when its flags can be read and mark
    // it not selectable; unreadable flags alone do not refuse it.
    if (clip3GetMediaCodes(database, medium, codes) == 0 ||
        (clip3GetMediaFlags(database, medium, &media_flags) != 0 &&
         (media_flags & kMediaNotSelectable) != 0)) {
        return Page_Refusal::media;
    }
    clip3FilterMediaByFlags(database, kMediaNotSelectable, hide_flagged_media);
    std::uint32_t priority_mask = 0;
    // The mask only has to be readable; its value is not used further here.
    if (clip3GetPriorityMask(database, medium, priority_mask_selector, &priority_mask) == 0) {
        return Page_Refusal::generic;
    }
    // Without a stored priority the database's own stays.
    if (const std::uint32_t priority = stored_print_priority(m_clip_opt_mode);
        priority != 0 && clip3SelectPriority(database, medium, priority) == 0) {
        return Page_Refusal::generic;
    }

    QualityTables& tables = g_device_quality_tables;
    // The shared tables are emptied before rebuilding, so a failure below leaves them without the
    // modes of an earlier page.
    clear_quality_modes(tables);
    std::uint32_t priority_flags = 0;
    if (build_quality_tables(tables, database, medium, m_resolution) != 1 ||
        clip3GetPriorityFlags(database, medium, &priority_flags) == 0) {
        return Page_Refusal::generic;
    }
    // The page is refused for quality when neither the high nor the highest table offers any mode.
    if (!offers_a_quality(tables.QualityTableHigh) &&
        !offers_a_quality(tables.QualityTableHighest)) {
        return Page_Refusal::quality;
    }
    fill_quality_selection(tables, priority_flags);
    const QualitySelection chosen =
        tables.QualitySelectionTable[static_cast<std::size_t>(m_print_quality)];
    // Mode 0 means no mode is offered at this quality; a mode or level that differs from the
    // clip's method and resolution is also a quality refusal.
    if (chosen.mode == 0 || chosen.mode != m_clip_print_method || chosen.level != m_clip_res) {
        return Page_Refusal::quality;
    }

    std::uint16_t params[6] = {};
    if (clip3GetPrintParams(database, medium, chosen.mode, chosen.level, params) == 0) {
        return Page_Refusal::generic;
    }
    // params[0] feeds the render resolution and params[2] holds the device resolution flags.
    const std::optional<std::int32_t> render = render_resolution(m_resolution, params[0]);
    if (!render) {
        return Page_Refusal::generic;
    }
    // Flags of no known resolution keep the factors of an earlier page.
    if (const std::optional<Device_Resolution> device = device_resolution(params[2])) {
        // The factors are integer quotients: a device resolution of 1200 x 600 with a render
        // resolution of 300 gives an x repeat of 4 and a y repeat of 2.
        m_x_repeat = device->x / *render;
        m_y_repeat = device->y / *render;
    }

    std::uint16_t page_codes[2] = {};
    // The codes are read again after filtering, and this time exactly 1 is required, where the
    // first read only refused on 0.
    if (clip3GetMediaCodes(database, medium, page_codes) != 1) {
        return Page_Refusal::generic;
    }
    m_media_code_1 = page_codes[0];
    m_media_code_2 = page_codes[1];
    const std::uint16_t state = clip3GetModeLevelState(database, medium, chosen.mode, chosen.level);
    if (state == 0) {
        return Page_Refusal::generic;
    }
    // The key is written only on success; on any refusal the caller's zero-initialised key stays
    // as it was.
    key = MediaModeKey{chosen.mode, chosen.level, state};
    return Page_Refusal::none;
}
