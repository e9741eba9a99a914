// Page start. Until it is written it does nothing.
#include "device/raster_driver.h"

void RASTER_Driver::begin_picture(HT_Document_Info*) {}
