#pragma once

// The host's capability loaders: they fill a plotter definition's
// capabilities from a driver description file.
#include "platform/host/ht_error_handler.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_smart_pointer.h"

class HT_Caps_Loader {
  public:
    // The stand-in reads the whole description file whatever the policy.
    enum Load_Policy { Load_All };

    virtual ~HT_Caps_Loader();
    virtual bool Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy policy) = 0;
};

// Loads the description file that lies next to the driver: the driver path
// of the definition's meta capabilities with the extension of its file name
// replaced by ".DRC". The file's media sizes (each with a media description
// of its name in millimetres), resolution-colour-memory entries and custom
// capabilities replace those of the definition's capabilities. False, with the capabilities
// unchanged, when there is no driver path, no capabilities, or no readable, well-formed file.
class PM_DRC_Caps_Loader : public HT_Caps_Loader, public HT_Object {
  public:
    PM_DRC_Caps_Loader();
    explicit PM_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    ~PM_DRC_Caps_Loader() override;

    bool Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy policy) override;

  private:
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
};
