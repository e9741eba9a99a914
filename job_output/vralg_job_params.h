#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The per-job values of the raster command stream: one process-wide set
// (one job at a time per process), filled by page end after VRALG_ResetJob.
struct VRALG_JobParams {
    // Configure-image-data command: mode 2 for 8- and 24-bit pages, 5 for
    // 1-bit pages; encoding 3 colour, 1 grey, 6 for 1-bit pages.
    std::uint8_t image_mode = 0;
    std::uint8_t image_encoding = 0;
    std::array<std::int8_t, 3> component_bits{-1, -1, -1}; // -1: none
    std::int8_t index_bits = -1;                           // -1: none
    std::array<std::int8_t, 5> extra_params{-1, -1, -1, -1, -1};
    std::uint8_t compression_method = 0; // 2: PackBits

    // In dots per inch. The render resolution is the job-language resolution
    // of 8- and 24-bit pages, the device resolution that of 1-bit pages and
    // the raster resolution of every page.
    std::int32_t render_resolution_x = 0;
    std::int32_t render_resolution_y = 0;
    std::int32_t device_resolution_x = 0;
    std::int32_t device_resolution_y = 0;

    std::string paper_keyword; // "CUSTOM" for a user paper size
    // The user paper size in whole millimetres, sent only for "CUSTOM".
    std::int32_t paper_width_mm = 0;
    std::int32_t paper_length_mm = 0;
    std::uint8_t short_edge = 1; // 1 sends SHORTEDGE, 0 LONGEDGE

    // Tenths of a millimetre; a negative margin is sent as it is.
    std::int16_t top_margin = 0;
    std::int16_t bottom_margin = 0;
    std::int16_t left_margin = 0;
    std::int16_t right_margin = 0;

    std::int32_t page_count = 0;        // pages started since the reset
    std::int32_t pending_skip_rows = 0; // blank rows not yet sent
    std::uint8_t end_page_kind = 0;     // 0 ends a page with ESC "$E", else ESC "E"

    // The PackBits output buffer of page end; VRALG_FreeLineBuffer releases it.
    std::vector<std::uint8_t> line_buffer;

    // The printer-side table files, in the order they are embedded.
    enum TableKind {
        table_ingamma,
        table_csc2,
        table_outgamma,
        table_resoparam,
        table_ed,
        table_index,
        table_kind_count
    };
    std::array<std::optional<std::string>, table_kind_count> table_paths;
};

extern VRALG_JobParams g_vralg_job;

// Resets g_vralg_job to the values above, keeping the two resolution pairs,
// the line buffer and the table paths.
void VRALG_ResetJob() noexcept;

// Releases the line buffer of g_vralg_job.
void VRALG_FreeLineBuffer() noexcept;
