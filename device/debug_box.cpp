/*
 * Maps each failed page-end call to the fixed text that names it, and shows that text in a modal
 * error box. debug_box_text is a plain switch over the enumerators, so each view it returns points
 * at a string literal with static lifetime. show_debug_box hands the view's data straight to the
 * wide message-box call, which reads up to the literal's terminator.
 */
#include "device/debug_box.h"

#include "platform/win/message_boxes.h"

#include <string>

// The returned view stays valid after the call because it refers to a literal, never to a
// temporary.
std::u16string_view debug_box_text(Failed_Call call) noexcept {
    switch (call) {
    case Failed_Call::clip3_preproc_hint:
        return u"clip3PreprocHint error";
    case Failed_Call::create_preproc:
        return u"hbc2_create_preproc error";
    case Failed_Call::create_csc1:
        return u"hbc2_create_csc1 error";
    case Failed_Call::xform_csc1:
        return u"hbc2_xform_csc1 error";
    case Failed_Call::xform_preproc:
        return u"hbc_xform_preproc3 error";
    case Failed_Call::stream_file_open:
        return u"(StreamFile)fopen() error";
    case Failed_Call::send_job_start:
        return u"VRALG_SendJobStart() error";
    case Failed_Call::pack_bits:
        return u"VRALG_PackBits() error";
    case Failed_Call::send_job_end:
        return u"VRALG_SendJobEnd() error";
    case Failed_Call::stream_file_close:
        return u"(StreamFile)fclose() error";
    case Failed_Call::attribute_set_allocation:
        return u"(AttrP)malloc() error";
    case Failed_Call::jxmb_open:
        return u"JXMBLib_Open() error";
    case Failed_Call::create_job_file:
        return u"VRALG_CreateJobFile() error";
    case Failed_Call::job_file_open:
        return u"(JobFile)fopen() error";
    case Failed_Call::job_file_size:
        return u"(JobFile)ftell() error";
    case Failed_Call::job_buffer_allocation:
        return u"(JobBuf)malloc() error";
    case Failed_Call::job_file_read:
        return u"(JobFile)fread() error";
    }
    // A value outside the enumerators falls through the switch to this literal, which is
    // terminated like the others.
    return u"";
}

void show_debug_box(Failed_Call call) noexcept {
    // Every text above ends in a literal's terminator.
    MessageBoxW(nullptr, debug_box_text(call).data(), u"Debug", MB_ICONERROR);
}
