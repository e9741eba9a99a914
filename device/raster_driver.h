#pragma once

// RASTER_Driver: the raster plotter device through which the host renders a
// plot. The host creates it with HD_Create_Plotter_Device and then calls, in
// this order: set_error_handler (makes the host plotter output),
// set_plotter_definition (the device's own definition, the settings, the
// palette and colour system; may be repeated, each time starting over from
// here), establish_configuration through establish_all (resolution, device
// window, dot action), and per page begin_picture, the registered drawing
// actions into the page image and end_picture. get_plotter_definition may be
// called at any time after set_error_handler. The host releases the device
// through its counted references.
#include <cstdint>
#include <optional>
#include <string>

#include "device/colour_table_kind.h"
#include "device/debug_box.h"
#include "device/page_geometry.h"
#include "device/page_kind.h"
#include "device/page_refusal.h"
#include "device/raster_actions.h"
#include "device/raster_buffer.h"
#include "device/temp_folder_lock.h"
#include "media_database/clip3_image.h"
#include "media_database/clip3_queries.h"
#include "platform/host/ht_job_status.h"
#include "platform/host/ht_palette.h"
#include "platform/host/ht_plotter_device_data.h"
#include "platform/host/ht_plotter_io.h"
#include "shared/model_table.h"

// Tests define it to read and set the device's fields.
struct RasterDriverTestAccess;
class Print_Status_Window;

class RASTER_Driver : public HT_Plotter_Device_Data {
  public:
    RASTER_Driver();
    ~RASTER_Driver() override;
    RASTER_Driver(const RASTER_Driver&) = delete;
    RASTER_Driver& operator=(const RASTER_Driver&) = delete;

    // Host operations.
    int establish_configuration() override;
    void begin_picture(HT_Document_Info* document) override;
    void end_picture() override;
    // Does nothing.
    void update(const HT_Int_Rectangle& area) override;
    void set_plotter_definition(HT_Plotter_Definition* definition) override;
    void set_error_handler(HT_Smart_Pointer<HT_Error_Handler> error_handler) override;
    HT_Plotter_Definition* get_plotter_definition() override;

    // The device's own operations.
    virtual void spd_initialize_palette();
    // 1 when there is a job-status object and it reports a cancel, else 0.
    virtual int is_job_cancelled();
    // The first step of every drawing action; it has no other effect.
    virtual void set_active_driver(RASTER_Driver* device);
    // 0 when the data was written whole, or when an earlier write of the page
    // failed (nothing is written then); 1 when this write was short.
    virtual int write_job_data(const void* data, std::uint32_t length);
    virtual void load_color_depth();
    virtual void load_media_source();
    virtual void load_paper_name();
    virtual void load_copy_count();
    virtual void compute_printable_size();
    virtual void load_media_flag();

  private:
    friend struct RasterDriverTestAccess;
    // The drawing actions' view of the device.
    friend class DrawingDevice;

    // The parts of the device's own definition that the readers use; null
    // when there is no definition or no such part.
    const HT_Media_Configuration* media_configuration() const;
    const HT_ResColorMem_Configuration* res_color_mem_configuration() const;
    const HT_Media_Capabilities* media_capabilities() const;
    // The size of the configured medium among the media capabilities.
    const HT_Media_Size* configured_media_size() const;
    // Reads the custom settings of the device's own definition.
    void read_settings();
    // The next serial of a page start or an image request, never 0.
    void advance_request_serial();

    // Parts of page start (raster_page_start.cpp).
    // The palette map, the grey flags and the image formats of the colour
    // system; throws for an unknown one.
    void set_up_palette_and_formats(std::optional<Page_Kind> kind);
    // Makes the page image; throws when it cannot be had whole.
    void create_page_image();
    void choose_brightness_and_strength();
    // False when a stored setting that the page uses as a row of a table
    // names none.
    bool page_setting_rows_valid() const;
    // The media database checks, the print mode and the colour tables.
    Page_Refusal check_media_and_prepare_tables(const ModelRow& model);
    Page_Refusal choose_print_mode(MediaDatabaseImage* database, MediaModeKey& key);

    // Parts of page end (raster_page_end.cpp, raster_page_job.cpp).
    // The output name of the plot's job object; empty when there is none.
    std::u16string plot_output_name() const;
    // The printable area and the size of the configured medium.
    Printable_Area_Mm printable_area_mm() const;
    Paper_Size_Mm paper_size_mm() const;
    // Page start's media checks once more on the reloaded database, filling
    // the option mode and media codes; on a failure the box, then the
    // exception.
    MediaModeKey check_media_again(MediaDatabaseImage* database, std::u16string_view model_name);
    // The paper, orientation and margins of the job.
    void set_job_paper_and_margins();
    // A page end that sends nothing: the job status dropped, the plotter
    // output ended, then the box naming the failed call.
    void end_page_unsent(Failed_Call call);
    // Wraps the stream into the job file and sends it once per copy. False
    // when a failure ended the page (its box shown, the output ended).
    bool send_job(Print_Status_Window& status, const std::string& stream_path,
                  const std::string& job_path);

    HT_Smart_Pointer<HT_Plotter_IO> m_plotter_io;
    HT_Job_Status* m_job_status = nullptr; // borrowed for a page
    std::int32_t m_request_serial = 1;     // never 0
    std::int32_t m_resolution = 0;         // dots per inch
    std::uint32_t m_back_color = 0;        // 0xFFBBGGRR once the settings are read
    // The page image's formats: pixel format, unused, data type.
    std::uint32_t m_image_pixel_format = 3;
    std::uint32_t m_image_spare_format = 3;
    std::uint32_t m_image_data_type = 3;
    std::int32_t m_color_system = 0; // 0 8-bit palette, 1 32-bit RGB, 2 bitonal
    HT_Palette m_palette;
    // The printable area in device pixels.
    float m_printable_x_min = 0;
    float m_printable_x_max = 0;
    float m_printable_y_min = 0;
    float m_printable_y_max = 0;
    // The device window: the drawing limits, inclusive.
    std::int32_t m_window_width = 0;
    std::int32_t m_window_height = 0;
    std::int32_t m_print_width = 0;
    std::int32_t m_print_height = 0;
    std::uint8_t m_write_failed = 0;
    std::int32_t m_color_flag = 0;
    std::int32_t m_color_depth = 0;
    char m_paper_name[128] = {};
    std::int32_t m_copy_count = 0;
    std::int32_t m_media_flag = 0;
    // The settings block: row indexes and codes from the custom settings.
    std::int32_t m_device_id = 0;
    std::int32_t m_clip_id = 0;
    std::int32_t m_paper_head_edge = 0;
    std::int32_t m_dry_scan = 0;
    std::int32_t m_dry_page = 0;
    std::int32_t m_safty_lead = 0;
    std::int32_t m_cut_speed = 0;
    std::int32_t m_clip_opt_mode = 0;
    std::int32_t m_print_quality = 0;
    std::int32_t m_clip_print_method = 0;
    std::int32_t m_clip_res = 0;
    std::int32_t m_selected_color = 0;
    std::int32_t m_selected_mono = 0;
    std::int32_t m_strong_color = 0;
    std::int32_t m_strong_cad = 0;
    std::int32_t m_color_match = 0;
    std::int32_t m_bright_color = 0;
    std::int32_t m_bright_cad = 0;
    std::int32_t m_bright_mono = 0;
    std::int32_t m_bright_bkink = 0;
    std::int32_t m_media_code_1 = 0;
    std::int32_t m_media_code_2 = 0;
    char m_cip_path[260] = {};
    std::int32_t m_paper_width_mm = 0;
    std::int32_t m_paper_length_mm = 0;
    std::int32_t m_x_repeat = 1;
    std::int32_t m_y_repeat = 1;
    std::int32_t m_brightness_index = 0;
    std::int32_t m_strength = 0;
    std::int32_t m_option_mode = 0;
    std::int32_t m_job_ok = 0;
    std::int32_t m_media_source = 0;
    char16_t m_temp_path[2048] = {};
    // Held from page start, before the first table is written into
    // m_temp_path, to the end of page end, and let go when the device goes.
    Temp_Folder_Lock m_temp_folder_lock;
    // What page start decided for the page, for page end: its kind, and the
    // colour tables whose table files it wrote into m_temp_path (none for a
    // refused page).
    Page_Kind m_page_kind = Page_Kind::colour;
    Colour_Table_Set m_page_tables;
    Raster_Buffer m_raster_buffer; // the page image
};

// Makes a raster device with the host's object allocator; null when that
// gives no memory. The host owns the device.
extern "C" HT_Plotter_Device_Data* HD_Create_Plotter_Device();
