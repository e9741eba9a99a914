#pragma once

#include "job_output/jxmb_attr_set.h"

// Write the defaults of every field but the stamp.
void JXMBLib_SetDefaults(JXMBAttrSet& set) noexcept;
void JXMBLib_SetDefaultsM1(JXMBAttrSetM1& set) noexcept;
