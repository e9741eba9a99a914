#pragma once

// The Custom Properties dialog as the plotter definition runs it: made on
// the definition and the parent window, run modally, then destroyed. The
// dialog belongs to the user interface, which registers its maker here.
//
// The dialog may keep a counted reference to the definition and release it
// normally: the definition keeps a reference of its own until the dialog is
// gone, so the dialog's release never destroys a definition the host owns.
#include <memory>

#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_smart_pointer.h"
#include "platform/mfc/cdialog.h"
#include "platform/mfc/cwnd.h"

using CustomPropertiesDialogMaker = std::unique_ptr<CDialog> (*)(
    const HT_Smart_Pointer<HT_Plotter_Definition>& definition, CWnd* parent);

// Registers the maker; null takes it away again.
void set_custom_properties_dialog_maker(CustomPropertiesDialogMaker maker) noexcept;

// The dialog on the definition; null while no maker is registered.
std::unique_ptr<CDialog>
make_custom_properties_dialog(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                              CWnd* parent);
