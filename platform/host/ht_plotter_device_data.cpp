/*
 * Each host pass calls the matching device operation once; establish_all returns
 * establish_configuration's result unchanged.
 */
#include "platform/host/ht_plotter_device_data.h"

HT_Plotter_Device_Data::~HT_Plotter_Device_Data() = default;

int HT_Plotter_Device_Data::establish_all() {
    return establish_configuration();
}

void HT_Plotter_Device_Data::begin_picture_all(HT_Document_Info* document) {
    begin_picture(document);
}

void HT_Plotter_Device_Data::end_picture_all() {
    end_picture();
}

void HT_Plotter_Device_Data::update_all(const HT_Int_Rectangle& area) {
    update(area);
}
