// Page end: the media checks once more, the colour objects, the job-language
// header with the page's tables, the rows of the page image converted,
// compressed and written into the stream file, then the job sent and the
// page closed. Whatever way it leaves, the job status is dropped and the
// page image released; every file, buffer, object and window of the page
// goes with it.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/colour_table_files.h"
#include "device/job_image_format.h"
#include "device/job_table_paths.h"
#include "device/page_colour_objects.h"
#include "device/page_refusal.h"
#include "device/page_row_buffers.h"
#include "device/palette_rgb_table.h"
#include "device/print_status_window.h"
#include "device/raster_driver.h"
#include "device/raster_errors.h"
#include "device/raster_row_emitter.h"
#include "device/raster_row_reader.h"
#include "device/scope_exit.h"
#include "job_output/owned_file.h"
#include "job_output/vralg_stream_writer.h"
#include "media_database/media_database_open.h"
#include "platform/win/files.h"
#include "resources/builds/language_build.h"
#include "shared/clip_id.h"
#include "shared/fixed_texts.h"
#include "shared/language_tables.h"
#include "shared/media_codes.h"
#include "shared/table_lookup.h"

namespace {

// A wide text buffer of the host's output name holds this many characters
// with its terminator.
constexpr std::size_t kOutputNameRoom = 260;
// Passed as the last argument of clip3FilterMediaByFlags.
constexpr int hide_flagged_media = 1;
// Passed as the selector argument of clip3GetPriorityMask.
constexpr int priority_mask_selector = 1;

// The bits per pixel that the row reader is asked for: colour system 0 gives 8, 1 gives 24, and
// any other value, including 2, gives 1.
std::int32_t bits_per_pixel(std::int32_t color_system) {
    switch (color_system) {
    case 0:
        return 8;
    case 1:
        return 24;
    default:
        return 1;
    }
}

// The generic box of page end's media checks.
void show_driver_error(std::u16string_view model_name) {
    show_page_refusal(Page_Refusal::generic, model_name);
}

// The box naming the colour-library call, then the warning.
[[noreturn]] void colour_step_failed(Failed_Call call) {
    // Never returns: the box is shown before the warning is thrown, so the scope exits of
    // end_picture still run.
    show_debug_box(call);
    throw_colour_step_failed();
}

} // namespace

// Declared after release_folder, release_page runs before it, and the stream file, declared later
// still, is closed before both.
void RASTER_Driver::end_picture() {
    // The last thing page end does, whichever way it leaves: the folder
    // goes to the next page once every file of this one is closed.
    const Scope_Exit release_folder([this] { m_temp_folder_lock.release(); });
    const Scope_Exit release_page([this] {
        m_job_status = nullptr;
        m_raster_buffer.release_image();
    });
    // Nothing is closed here; only the scope exits drop the job status, release the page image and
    // release the folder.
    if (m_job_ok == 0 || is_job_cancelled() != 0) {
        return;
    }
    const std::u16string output_name = plot_output_name();
    if (!m_plotter_io || !m_plotter_io->is_open()) {
        throw_page_end_check_failed();
    }
    // Without a row reader the page is closed quietly: no stream file is made and no error is
    // raised.
    Atil::RowProviderInterface* provider = m_raster_buffer.get_row_reader(0, 0);
    if (provider == nullptr) {
        m_plotter_io->close();
        return;
    }
    m_copy_count = copies_for_output(m_copy_count, output_name);

    // Every file of the page lies in the temporary folder that page start
    // took, named by one native path from end to end.
    const std::string folder = platform::to_native_path(m_temp_path);
    const std::string stream_path = folder + "Vral.dat";
    // A failed open ends the page through end_page_unsent, which closes the plotter output and
    // shows the box without throwing.
    job_output::OwnedFile stream = job_output::open_file(stream_path.c_str(), "wb");
    if (!stream) {
        end_page_unsent(Failed_Call::stream_file_open);
        return;
    }

    // g_vralg_job is shared job state, so it is reset before this page's image format, paper,
    // margins, table paths and line buffer are written into it.
    VRALG_ResetJob();
    set_job_image_format(g_vralg_job,
                         {m_page_kind, m_resolution, m_x_repeat, m_y_repeat, m_color_flag != 0});

    // A device with no model row gets an empty model name in the error boxes.
    const std::u16string_view model_name =
        model_row(m_device_id) ? model_row(m_device_id)->model_name : std::u16string_view();
    const MediaDatabaseOpening opening = open_media_database_at(m_cip_path);
    if (!opening.ok()) {
        show_driver_error(model_name);
        throw_page_end_check_failed();
    }
    MediaDatabaseImage* database = opening.image.get();
    // The flagged media are filtered before check_media_again and the colour hints read the
    // database.
    clip3FilterMediaByFlags(database, kMediaNotSelectable, hide_flagged_media);
    const MediaModeKey key = check_media_again(database, model_name);
    const std::uint16_t medium = clip_id_media_id(m_clip_id);

    std::uint32_t preprocessing_hint = 0;
    // Any result other than 1 counts as failure.
    if (clip3PreprocHint(database, medium, &key, &preprocessing_hint) != 1) {
        colour_step_failed(Failed_Call::clip3_preproc_hint);
    }
    // An index missing from the brightness table gives brightness 0; the code is narrowed to a
    // signed byte.
    const auto brightness = static_cast<std::int8_t>(
        option_code(language_build().tables->BrightnessTable, m_brightness_index).value_or(0));
    Page_Colour_Objects colours;
    if (const auto failed = colours.create_preprocessing(m_page_kind, preprocessing_hint,
                                                         brightness, m_strength != 0)) {
        colour_step_failed(*failed);
    }
    std::uint32_t conversion_hint = 0;
    clip3Csc1Hint(database, medium, &key, &conversion_hint);
    // One-bit pages skip the conversion object entirely; every other kind needs the csc1 table
    // that this page extracted, read whole from the temporary folder.
    if (m_page_kind != Page_Kind::one_bit) {
        // Only the table this page extracted; without it the rows cannot be
        // converted.
        std::optional<std::vector<std::uint8_t>> table;
        if (m_page_tables.has(Colour_Table_Kind::csc1)) {
            table = read_whole_file(
                colour_table_path(m_temp_path, Colour_Table_Kind::csc1, Colour_Table_File::table)
                    .c_str());
        }
        if (!table) {
            colour_step_failed(Failed_Call::create_csc1);
        }
        if (const auto failed = colours.create_conversion(*table, conversion_hint)) {
            colour_step_failed(*failed);
        }
    }
    // Started only after every colour object that the page kind needs has been created.
    colours.start();

    set_job_paper_and_margins();
    g_vralg_job.table_paths =
        job_table_paths(folder, m_page_tables, m_page_kind == Page_Kind::one_bit);
    // The line buffer is freed on every way out once it is assigned; it holds eight bytes per
    // window column, for example 38400 bytes for a 4800-column window, and none for a negative
    // width.
    const Scope_Exit free_line_buffer([] { VRALG_FreeLineBuffer(); });
    g_vralg_job.line_buffer.assign(static_cast<std::size_t>(std::max(m_window_width, 0)) * 8, 0);
    // The start flag is 1 for one-bit pages; a negative result closes the stream file before the
    // page is ended unsent.
    if (VRALG_SendJobStart(stream.get(), m_page_kind == Page_Kind::one_bit ? 1 : 0) < 0) {
        stream.reset();
        end_page_unsent(Failed_Call::send_job_start);
        return;
    }
    VRALG_SendPageStart(stream.get());
    VRALG_SendCursorPosition(stream.get(), 0, 0);
    VRALG_SendRasterStart(stream.get());

    Page_Row_Buffers rows(m_window_width);
    Print_Status_Window status;
    status.open(m_window_height);
    Raster_Row_Reader reader(provider, g_palette_rgb_table);
    Raster_Row_Emitter emitter(stream.get(), g_vralg_job, m_page_kind, m_print_width, m_x_repeat,
                               m_y_repeat);
    const std::int32_t bits = bits_per_pixel(m_color_system);
    for (std::int32_t y = 0; y < m_window_height; ++y) {
        status.step_rows();
        // Cancelling drops the copy count to 0, so the stream is still ended and closed but the
        // job is not sent.
        if (is_job_cancelled() != 0) {
            m_copy_count = 0;
            break;
        }
        const std::int32_t read =
            reader.read_row(bits, g_grey_rgb_flag, y, m_window_width, rows.plane0.data(),
                            rows.plane1.data(), rows.plane2.data(), 0, m_print_width, m_x_repeat);
        // Running out of rows ends the loop early; end_rows still runs and the stream is ended
        // normally.
        if (read == Raster_Row_Reader::kNoRowLeft) {
            break;
        }
        if (m_page_kind != Page_Kind::one_bit) {
            if (const auto failed = colours.convert_row(rows, m_print_width)) {
                colour_step_failed(*failed);
            }
        }
        // A row the reader reports blank is flagged to the emitter; a false result is reported as
        // a pack-bits failure.
        if (!emitter.emit_row(read == Raster_Row_Reader::kBlank, rows.plane0.data(),
                              rows.plane1.data(), rows.plane2.data())) {
            colour_step_failed(Failed_Call::pack_bits);
        }
    }
    emitter.end_rows();

    VRALG_SendRasterEnd(stream.get());
    VRALG_SendPageEnd(stream.get());
    const bool stream_ended = VRALG_SendJobEnd(stream.get()) == 0;
    // Released from the owned file so the close result can be checked and the file is not closed
    // twice.
    const bool stream_closed = std::fclose(stream.release()) == 0;
    if (!stream_ended || !stream_closed) {
        // When both steps fail, the job-end failure is the one reported.
        end_page_unsent(stream_ended ? Failed_Call::stream_file_close : Failed_Call::send_job_end);
        return;
    }
    // Nothing is sent when the copy count is 0, for example after a cancel; a failed send returns
    // without closing the plotter output here.
    if (m_copy_count > 0 && !send_job(status, stream_path, folder + "JXMB.dat")) {
        return;
    }
    status.close();
    m_plotter_io->close();
}

// Empty when any of the plotter definition, shoebox, job or output name is missing; longer names
// are cut to 259 characters, so a 300-character name keeps its first 259.
std::u16string RASTER_Driver::plot_output_name() const {
    const HT_Shoebox* shoebox =
        m_plotter_definition ? m_plotter_definition->get_shoebox() : nullptr;
    const HT_Plot_Job* job = shoebox ? shoebox->get_job() : nullptr;
    if (job == nullptr || !job->get_output_name()) {
        return {};
    }
    const std::u16string& name = *job->get_output_name();
    return name.substr(0, kOutputNameRoom - 1);
}

// Throws the end_picture missing error when there is no media configuration.
Printable_Area_Mm RASTER_Driver::printable_area_mm() const {
    const HT_Media_Configuration* media = media_configuration();
    if (media == nullptr) {
        throw_missing(method_label::end_picture);
    }
    const HT_Printable_Area& area = media->get_printable_area();
    return {area.x_min, area.x_max, area.y_min, area.y_max};
}

// Throws the end_picture missing error when no media size is configured; the millimetre sizes are
// returned as float.
Paper_Size_Mm RASTER_Driver::paper_size_mm() const {
    const HT_Media_Size* size = configured_media_size();
    if (size == nullptr) {
        throw_missing(method_label::end_picture);
    }
    return {static_cast<float>(size->width_mm), static_cast<float>(size->height_mm)};
}

// The option mode is reset to -1 and set only when a stored print priority is nonzero: 3 for
// line-drawing text, 2 for any other priority. A zero priority mask result, a failed priority
// selection or media codes other than 1 shows the generic box and throws the page-end check error;
// a mode-level state of 0 throws a severe error instead. The returned key carries the print
// method, resolution level and state used for the colour hints.
MediaModeKey RASTER_Driver::check_media_again(MediaDatabaseImage* database,
                                              std::u16string_view model_name) {
    const std::uint16_t medium = clip_id_media_id(m_clip_id);
    std::uint32_t priority_mask = 0;
    bool usable =
        clip3GetPriorityMask(database, medium, priority_mask_selector, &priority_mask) != 0;
    m_option_mode = -1;
    if (const std::uint32_t priority = stored_print_priority(m_clip_opt_mode);
        usable && priority != 0) {
        usable = clip3SelectPriority(database, medium, priority) != 0;
        m_option_mode = priority == kPriorityLineDrawingText ? 3 : 2;
    }
    std::uint16_t codes[2] = {};
    if (usable && clip3GetMediaCodes(database, medium, codes) == 1) {
        m_media_code_1 = codes[0];
        m_media_code_2 = codes[1];
    } else {
        show_driver_error(model_name);
        throw_page_end_check_failed();
    }
    const auto method = static_cast<std::uint16_t>(m_clip_print_method);
    const auto level = static_cast<std::uint16_t>(m_clip_res);
    const std::uint16_t state = clip3GetModeLevelState(database, medium, method, level);
    if (state == 0) {
        show_driver_error(model_name);
        throw_severe_without_detail(method_label::end_picture);
    }
    return MediaModeKey{method, level, state};
}

// The whole paper size goes both to the driver's members and to the shared job. load_media_source
// must come before the margins are raised, because the minimum margins depend on m_media_source.
void RASTER_Driver::set_job_paper_and_margins() {
    const Paper_Size_Mm paper = paper_size_mm();
    const Whole_Paper_Size_Mm whole = whole_paper_size(paper);
    m_paper_width_mm = whole.width;
    m_paper_length_mm = whole.length;
    g_vralg_job.paper_width_mm = whole.width;
    g_vralg_job.paper_length_mm = whole.length;
    g_vralg_job.paper_keyword = m_paper_name;
    g_vralg_job.short_edge = short_edge_flag(m_print_width, m_print_height);

    const Margins_Tenths tenths = margins_in_tenths(page_margins(printable_area_mm(), paper));
    load_media_source();
    const Margins_Tenths raised = raise_to_minimum_margins(tenths, m_device_id, m_media_source);
    g_vralg_job.bottom_margin = raised.bottom;
    g_vralg_job.left_margin = raised.left;
    g_vralg_job.top_margin = raised.top;
    g_vralg_job.right_margin = raised.right;
}

// Returns normally, so each caller must return right after it; the scope exits of end_picture
// still release the page and the folder.
void RASTER_Driver::end_page_unsent(Failed_Call call) {
    m_job_status = nullptr;
    m_plotter_io->close();
    show_debug_box(call);
}
