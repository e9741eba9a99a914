/*
 * Holds a single process-wide maker pointer that the user interface sets or clears, and builds the
 * dialog through it.
 */
#include "plotter_model/custom_properties_dialog.h"

namespace {

CustomPropertiesDialogMaker& registered_maker() {
    static CustomPropertiesDialogMaker maker = nullptr;
    return maker;
}

} // namespace

void set_custom_properties_dialog_maker(CustomPropertiesDialogMaker maker) noexcept {
    registered_maker() = maker;
}

std::unique_ptr<CDialog>
make_custom_properties_dialog(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                              CWnd* parent) {
    const CustomPropertiesDialogMaker maker = registered_maker();
    // With no maker registered, no dialog is made.
    return maker ? maker(definition, parent) : nullptr;
}
