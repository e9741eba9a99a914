#pragma once

#include <string_view>

// The calls of page end whose failure the user sees in a box captioned
// "Debug" that names the call. The texts are the same in every language
// build.
enum class Failed_Call {
    clip3_preproc_hint,       // "clip3PreprocHint error"
    create_preproc,           // "hbc2_create_preproc error"
    create_csc1,              // "hbc2_create_csc1 error"
    xform_csc1,               // "hbc2_xform_csc1 error"
    xform_preproc,            // "hbc_xform_preproc3 error"
    stream_file_open,         // "(StreamFile)fopen() error"
    send_job_start,           // "VRALG_SendJobStart() error"
    pack_bits,                // "VRALG_PackBits() error"
    send_job_end,             // "VRALG_SendJobEnd() error"
    stream_file_close,        // "(StreamFile)fclose() error"
    attribute_set_allocation, // "(AttrP)malloc() error"
    jxmb_open,                // "JXMBLib_Open() error"
    create_job_file,          // "VRALG_CreateJobFile() error"
    job_file_open,            // "(JobFile)fopen() error"
    job_file_size,            // "(JobFile)ftell() error"
    job_buffer_allocation,    // "(JobBuf)malloc() error"
    job_file_read,            // "(JobFile)fread() error"
};

std::u16string_view debug_box_text(Failed_Call call) noexcept;

// The box itself: no owner window, caption "Debug", MB_ICONERROR.
void show_debug_box(Failed_Call call) noexcept;
