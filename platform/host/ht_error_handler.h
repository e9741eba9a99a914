#pragma once

// The host's error handler, which the host hands to the objects it creates.
// The driver only passes it on.
#include "platform/host/ht_object.h"

class HT_Error_Handler : public HT_Object {
  public:
    ~HT_Error_Handler() override;
};
