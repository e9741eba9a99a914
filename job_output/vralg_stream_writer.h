#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

// The raster command stream of one page, written with buffered output into
// the stream file that page end opened. The per-job values come from
// g_vralg_job (job_output/vralg_job_params.h). The writes are buffered, so a
// stream that could not be written shows only when it is flushed:
// VRALG_SendJobEnd flushes and reports it, and the caller must still check
// the result of closing the file.

// Writes the text without its terminator as one item: 1 when it was written,
// 0 otherwise (also for an empty or missing text).
int VRALG_SendString(std::FILE* file, const char* text) noexcept;

// Writes count bytes as one item: 1 when they were written, 0 otherwise
// (also for a count <= 0).
int VRALG_SendBytes(std::FILE* file, const std::uint8_t* bytes, std::int32_t count) noexcept;

// The configure-image-data command. The index form applies when mode is 2,
// index_bits > 0 and all three component bits are negative; otherwise mode 2
// or 18 takes the short form, any other mode the fixed form. Negative values
// are sent as 0. The extra bytes change nothing that is written.
void VRALG_SendConfigureImageData(std::FILE* file, std::int8_t mode, std::int8_t encoding,
                                  std::int8_t index_byte,
                                  const std::array<std::int8_t, 3>& component_bits,
                                  std::int8_t index_bits,
                                  const std::array<std::int8_t, 5>& extra_params) noexcept;

// The job start: universal exit, the job-language header (resolution, paper,
// orientation or custom size, margins), the raster language reset, every
// table file of g_vralg_job.table_paths as a data block, and ESC "&a1N".
// one_bit != 0 sends the device resolution in the header instead of the
// render resolution. 0 on success; -1 when a table file could not be sent
// (the stream stops before that file's block) or the stream shows a write
// error.
std::int16_t VRALG_SendJobStart(std::FILE* file, std::int32_t one_bit) noexcept;

// One table file as the data block ESC "$b<length>W" and the file's bytes.
// 0 when sent, or for an empty file (nothing written). -1 after the line
// "ERROR!: Can't open the file ..." when it cannot be opened, after
// "ERROR!: Can't read the file ..." when it cannot be read whole (nothing
// written), and without a line when no memory can be had for it.
std::int16_t VRALG_SendTableFile(std::FILE* file, const char* path) noexcept;

// Counts the page, clears the pending blank rows, and sends the
// configure-image-data command and the raster resolution.
void VRALG_SendPageStart(std::FILE* file) noexcept;

// ESC "*p<x>x<y>Y".
void VRALG_SendCursorPosition(std::FILE* file, std::int32_t x, std::int32_t y) noexcept;

// ESC "*r1A", then ESC "*b<compression_method>M".
void VRALG_SendRasterStart(std::FILE* file) noexcept;

// ESC "*rC".
void VRALG_SendRasterEnd(std::FILE* file) noexcept;

// The page end command of g_vralg_job.end_page_kind.
void VRALG_SendPageEnd(std::FILE* file) noexcept;

// ESC "$E" for end_page_kind 0, ESC "E" for any other kind.
void VRALG_WritePageEnd(std::FILE* file, std::uint8_t end_page_kind) noexcept;

// The universal exit that ends the job, then a flush. 0 when the whole stream
// so far was written, -1 when a write failed.
std::int16_t VRALG_SendJobEnd(std::FILE* file) noexcept;
