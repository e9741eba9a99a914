#pragma once

#include "tests/support/colour/csc1_lcms_pipeline.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <lcms2.h>

#include <cstdint>

// Little CMS's 8-bit RGB transform through a device link that holds the
// curves and grid of a conversion table: the anchor against which the
// benchmarks measure the conversion. Header only: the users link Little CMS.
class Csc1LcmsTransform {
  public:
    Csc1LcmsTransform(const Csc1TableContent& content, cmsUInt32Number flags) {
        context_ = cmsCreateContext(nullptr, nullptr);
        cmsPipeline* pipeline = csc1_lcms_pipeline(context_, csc1_reference_table(content, false));
        cmsHPROFILE link = cmsCreateProfilePlaceholder(context_);
        cmsSetProfileVersion(link, 4.3);
        cmsSetDeviceClass(link, cmsSigLinkClass);
        cmsSetColorSpace(link, cmsSigRgbData);
        cmsSetPCS(link, cmsSigRgbData);
        if (pipeline != nullptr && cmsWriteTag(link, cmsSigAToB0Tag, pipeline)) {
            transform_ = cmsCreateTransformTHR(context_, link, TYPE_RGB_8, nullptr, TYPE_RGB_8,
                                               INTENT_PERCEPTUAL, flags);
        }
        cmsPipelineFree(pipeline);
        cmsCloseProfile(link);
    }
    ~Csc1LcmsTransform() {
        if (transform_ != nullptr) {
            cmsDeleteTransform(transform_);
        }
        cmsDeleteContext(context_);
    }
    Csc1LcmsTransform(const Csc1LcmsTransform&) = delete;
    Csc1LcmsTransform& operator=(const Csc1LcmsTransform&) = delete;

    bool ok() const { return transform_ != nullptr; }

    // pixels RGB pixels of 8-bit samples from in to out.
    void convert(const std::uint8_t* in, std::uint8_t* out, std::uint32_t pixels) {
        cmsDoTransform(transform_, in, out, pixels);
    }

  private:
    cmsContext context_;
    cmsHTRANSFORM transform_ = nullptr;
};
