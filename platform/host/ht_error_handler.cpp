/*
 * Gives the handler's virtual destructor its out-of-line definition.
 */
#include "platform/host/ht_error_handler.h"

HT_Error_Handler::~HT_Error_Handler() = default;
