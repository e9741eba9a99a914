#pragma once

#include "tests/support/colour/csc1_literal_reference.h"

#include <lcms2.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The conversion of a table object restated as a Little CMS pipeline, as an
// independent reference: per axis a tabulated curve over the working levels
// that maps the (uneven) node positions onto Little CMS's uniform grid, then
// the grid itself as a 16-bit CLUT. Header only: the users link Little CMS.

// The grid coordinate (0 .. N-1) of working level k, constant outside the
// node span like the kernels.
inline double csc1_grid_coordinate(const std::vector<std::uint32_t>& nodes, std::uint32_t k) {
    if (k <= nodes.front()) {
        return 0.0;
    }
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        if (k <= nodes[i + 1]) {
            return static_cast<double>(i) +
                   static_cast<double>(k - nodes[i]) / (nodes[i + 1] - nodes[i]);
        }
    }
    return static_cast<double>(nodes.size() - 1);
}

// A 16-bit value of Little CMS's scale from a working value.
inline std::uint16_t csc1_working_to_16(const Csc1ReferenceTable& table, std::uint32_t v) {
    if (table.precision_14_bit) {
        return static_cast<std::uint16_t>(std::lround(v * 65535.0 / 16383.0));
    }
    return static_cast<std::uint16_t>(v * 257);
}

// Returns null when Little CMS refuses a stage. The caller frees the pipeline
// with cmsPipelineFree.
inline cmsPipeline* csc1_lcms_pipeline(cmsContext context, const Csc1ReferenceTable& table) {
    const std::uint32_t levels = table.precision_14_bit ? 16384 : 256;
    cmsToneCurve* curves[3] = {nullptr, nullptr, nullptr};
    std::vector<cmsUInt16Number> samples(levels);
    bool curves_ok = true;
    for (unsigned a = 0; a < 3; ++a) {
        for (std::uint32_t k = 0; k < levels; ++k) {
            samples[k] = static_cast<cmsUInt16Number>(
                std::lround(csc1_grid_coordinate(table.nodes[a], k) * 65535.0 / (table.n - 1)));
        }
        curves[a] = cmsBuildTabulatedToneCurve16(context, levels, samples.data());
        curves_ok = curves_ok && curves[a] != nullptr;
    }
    std::vector<cmsUInt16Number> grid;
    for (const Csc1Triple& node : table.grid) {
        for (std::uint32_t v : node) {
            grid.push_back(table.precision_14_bit
                               ? static_cast<cmsUInt16Number>(((v << 2) | (v >> 12)) & 0xFFFF)
                               : static_cast<cmsUInt16Number>(v * 257));
        }
    }
    cmsPipeline* pipeline = cmsPipelineAlloc(context, 3, 3);
    cmsStage* shaper = curves_ok ? cmsStageAllocToneCurves(context, 3, curves) : nullptr;
    cmsStage* clut = cmsStageAllocCLut16bit(context, table.n, 3, 3, grid.data());
    bool built = pipeline != nullptr && shaper != nullptr && clut != nullptr;
    // An inserted stage belongs to the pipeline.
    if (built && cmsPipelineInsertStage(pipeline, cmsAT_END, shaper)) {
        shaper = nullptr;
        if (cmsPipelineInsertStage(pipeline, cmsAT_END, clut)) {
            clut = nullptr;
        }
    }
    built = built && shaper == nullptr && clut == nullptr;
    for (cmsStage* stage : {shaper, clut}) {
        if (stage != nullptr) {
            cmsStageFree(stage);
        }
    }
    if (!built && pipeline != nullptr) {
        cmsPipelineFree(pipeline);
        pipeline = nullptr;
    }
    for (cmsToneCurve* curve : curves) {
        if (curve != nullptr) {
            cmsFreeToneCurve(curve);
        }
    }
    return pipeline;
}

// Little CMS's own rounding from 16 to 8 bits.
inline std::uint32_t csc1_lcms_16_to_8(std::uint32_t x) {
    return (x * 65281 + 8388608) >> 24;
}
