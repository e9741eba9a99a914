// Page end. Until it is written it does nothing.
#include "device/raster_driver.h"

void RASTER_Driver::end_picture() {}
