#include "platform/host/standard_drawing.h"

#include <utility>

namespace standard_drawing {
namespace {

std::vector<Call>& log() {
    static std::vector<Call> recorded;
    return recorded;
}

Call call_of(Routine routine, HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition) {
    Call call;
    call.routine = routine;
    call.device = device;
    call.rendition = rendition.get();
    return call;
}

} // namespace

const std::vector<Call>& calls() {
    return log();
}

void clear() {
    log().clear();
}

} // namespace standard_drawing

using standard_drawing::Routine;

void HD_Fill_2DI_Polygon(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition, int count,
                         const HT_DCI_Point* points, int host_value, int width, bool wide,
                         bool host_flag) {
    standard_drawing::Call call =
        standard_drawing::call_of(Routine::fill_2di_polygon, device, rendition);
    if (count > 0) {
        call.points.assign(points, points + count);
    }
    call.host_value = host_value;
    call.width = width;
    call.wide = wide;
    call.host_flag = host_flag;
    standard_drawing::log().push_back(std::move(call));
}

void HD_Standard_Draw_DCI_Polytriangle(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                       int count, const HT_DCI_Point* points) {
    standard_drawing::Call call =
        standard_drawing::call_of(Routine::polytriangle, device, rendition);
    if (count > 0) {
        call.points.assign(points, points + count);
    }
    standard_drawing::log().push_back(std::move(call));
}

void HD_Standard_Draw_DCI_Image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                const HT_DCI_Point& point, const HT_Shared_Image* image) {
    standard_drawing::Call call = standard_drawing::call_of(Routine::image, device, rendition);
    call.points = {point};
    call.image = image;
    standard_drawing::log().push_back(std::move(call));
}

void HD_Standard_Draw_DCI_Bitonal_Image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                        const HT_DCI_Point& first, const HT_DCI_Point& second,
                                        int row_bytes, const std::uint8_t* rows,
                                        int bitonal_format) {
    standard_drawing::Call call =
        standard_drawing::call_of(Routine::bitonal_image, device, rendition);
    call.points = {first, second};
    call.row_bytes = row_bytes;
    call.rows = rows;
    call.bitonal_format = bitonal_format;
    standard_drawing::log().push_back(std::move(call));
}
