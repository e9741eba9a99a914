/*
 * Holds the single process-wide job record and rebuilds it between jobs, carrying over the fields
 * that outlive one job.
 */
#include "job_output/vralg_job_params.h"

#include <utility>

VRALG_JobParams g_vralg_job;

void VRALG_ResetJob() noexcept {
    VRALG_JobParams fresh;
    fresh.render_resolution_x = g_vralg_job.render_resolution_x;
    fresh.render_resolution_y = g_vralg_job.render_resolution_y;
    fresh.device_resolution_x = g_vralg_job.device_resolution_x;
    fresh.device_resolution_y = g_vralg_job.device_resolution_y;
    fresh.line_buffer = std::move(g_vralg_job.line_buffer);
    fresh.table_paths = std::move(g_vralg_job.table_paths);
    g_vralg_job = std::move(fresh);
}

void VRALG_FreeLineBuffer() noexcept {
    // Swapping with an empty temporary hands the storage back; clear() alone would keep the
    // capacity allocated.
    std::vector<std::uint8_t>().swap(g_vralg_job.line_buffer);
}
