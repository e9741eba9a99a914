#pragma once

// The raster device's own quality tables, one set per process: page start
// clears and rebuilds them for every page from the media database, and
// checks the stored print quality against their selection.
#include "shared/quality_tables.h"

extern QualityTables g_device_quality_tables;
