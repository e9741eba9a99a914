// Page end. So far only a page that page start refused is ended: it sends
// nothing and releases the page image.
#include "device/raster_driver.h"

void RASTER_Driver::end_picture() {
    if (m_job_ok == 0) {
        m_job_status = nullptr;
        m_raster_buffer.release_image();
    }
}
