// The job phase of page end: the job-attribute set filled from the settings,
// the job file written around the stream, and the job file sent once per
// copy while the status window's bars step.
#include <memory>
#include <new>

#include "device/job_attributes.h"
#include "device/job_sending.h"
#include "device/print_status_window.h"
#include "device/raster_driver.h"
#include "job_output/jxmb_library.h"
#include "job_output/vralg_job_file.h"
#include "resources/builds/language_build.h"

namespace {

// The job-attribute set, closed (the library refuses a set that is not open)
// and freed when it goes.
struct Set_Closer {
    void operator()(JXMBAttrSet* set) const noexcept {
        JXMBLib_Close(set);
        delete set;
    }
};
using Owned_Attribute_Set = std::unique_ptr<JXMBAttrSet, Set_Closer>;

} // namespace

bool RASTER_Driver::send_job(Print_Status_Window& status, const std::string& stream_path,
                             const std::string& job_path) {
    // Sends nothing; page end closes the window and releases the page as it
    // leaves.
    auto fail = [this](Failed_Call call) {
        end_page_unsent(call);
        return false;
    };
    Owned_Attribute_Set set(new (std::nothrow) JXMBAttrSet{});
    if (!set) {
        return fail(Failed_Call::attribute_set_allocation);
    }
    if (JXMBLib_Open(set.get()) != 0) {
        set.reset();
        return fail(Failed_Call::jxmb_open);
    }
    // Names that get no memory end page end by std::bad_alloc before the
    // job is made: a job is never sent with a name left blank.
    write_computer_name_into_identity_block();
    fill_job_attributes(*set,
                        {m_device_id, m_media_source, static_cast<std::uint16_t>(m_media_code_1),
                         static_cast<std::uint16_t>(m_media_code_2), m_clip_print_method,
                         m_option_mode, m_media_flag, m_dry_page, m_dry_scan, m_safty_lead,
                         m_cut_speed, m_paper_head_edge},
                        *language_build().tables);
    // The writer closes the set when it succeeds; a failure leaves it open.
    const bool created = VRALG_CreateJobFile(set.get(), stream_path.c_str(), job_path.c_str()) == 0;
    set.reset();
    if (!created) {
        return fail(Failed_Call::create_job_file);
    }

    bool sent_any = false;
    const Job_Send_Result sent = send_job_file(
        job_path.c_str(), m_copy_count,
        [&](const std::uint8_t* data, std::uint32_t length) {
            sent_any = true;
            write_job_data(data, length);
        },
        [&] { return is_job_cancelled() != 0; }, status);
    if (sent.failure) {
        // What went out before cannot be taken back: the host hears that the
        // job was not written whole.
        if (sent_any && m_job_status != nullptr && m_write_failed == 0) {
            m_job_status->op(HT_Job_Status::write_failed);
            m_write_failed = 1;
        }
        return fail(*sent.failure);
    }
    return true;
}
