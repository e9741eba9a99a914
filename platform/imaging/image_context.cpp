/*
 * Construction and destruction only adjust Instrumentation's count of live contexts; pixel access
 * is inline.
 */
#include "platform/imaging/image_context.h"

#include "platform/imaging/imaging_instrumentation.h"

namespace Atil {

ImageContext::ImageContext(const PixelRows& rows) noexcept : m_rows(rows) {
    Instrumentation::countContext(+1);
}

ImageContext::~ImageContext() {
    Instrumentation::countContext(-1);
}

} // namespace Atil
